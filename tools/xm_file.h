// The one XM writer: a song described as plain records becomes a complete XM file (version
// 0x0104). xmwrite fills the records from the song sources; the tests describe fixtures in a few
// lines, and may set fields to malformed values on purpose. The Xm prefix stands for a namespace,
// as in module/.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct XmFileCell {
    uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

struct XmFilePattern {
    int rows = 64;
    std::vector<XmFileCell> cells;  // rows x channels, row-major; filled by xmPattern()
    bool packed = true;             // false: every cell as 5 plain bytes
    bool noData = false;            // packed size 0
};

struct XmFileSample {
    std::vector<int> values;  // -128..127 (8-bit) or -32768..32767 (16-bit); stored as deltas
    bool sixteenBit = false;
    uint8_t loopBits = 0;     // type bits 0 (forward) and 1 (ping-pong)
    uint32_t loopStart = 0;   // in samples
    uint32_t loopLength = 0;  // in samples
    int64_t lengthBytes = -1, loopStartBytes = -1, loopLengthBytes = -1;  // raw overrides
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    std::string name = "sample";  // at most 22 characters, padded with zero bytes
};

struct XmFileEnvelope {
    std::vector<std::pair<int, int>> points;  // (tick, value); at most 12 are written
    int pointCount = -1;                      // raw override of the count
    uint8_t type = 0, sustain = 0, loopStart = 0, loopEnd = 0;
};

struct XmFileInstrument {
    std::vector<XmFileSample> samples;
    int sampleCount = -1;  // raw override
    uint8_t keymap[96] = {};
    XmFileEnvelope volume, panning;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;
    uint32_t headerSize = 263;    // 29 for an instrument without samples
    std::string name = "instrument";  // at most 22 characters, padded with zero bytes
};

struct XmFileSong {
    std::string title = "fixture";          // at most 20 characters, padded with spaces
    std::string tracker = "quillmark tests";  // the same
    int channels = 4;
    std::vector<uint8_t> orders = {0};
    int songLength = -1;  // raw override; default orders.size()
    int restart = 0;
    int flags = 1;        // linear frequency table
    int speed = 6;
    int tempo = 125;
    uint32_t headerSize = 276;
    std::vector<XmFilePattern> patterns;
    std::vector<XmFileInstrument> instruments;
    int patternCount = -1;     // raw override
    int instrumentCount = -1;  // raw override
};

// An empty pattern of `rows` rows for `channels` channels.
XmFilePattern xmPattern(int channels, int rows = 64);

// The cell (row, channel) of a pattern made by xmPattern.
XmFileCell& xmCell(XmFilePattern& p, int channels, int row, int channel);

// An instrument whose whole keymap plays its one sample.
XmFileInstrument xmInstrument(const XmFileSample& sample);

// The complete file.
std::vector<uint8_t> xmWrite(const XmFileSong& song);

// Writes bytes to a file; false on failure.
bool xmWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
