// A small XM writer for test fixtures: songs described in a few lines become complete XM files,
// with fields that tests may set to malformed values on purpose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct XmTestCell {
    uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

struct XmTestPattern {
    int rows = 64;
    std::vector<XmTestCell> cells;  // rows x channels, row-major; filled by xmPattern()
    bool packed = true;             // false: every cell as 5 plain bytes
    bool noData = false;            // packed size 0
};

struct XmTestSample {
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
};

struct XmTestEnvelope {
    std::vector<std::pair<int, int>> points;  // (tick, value); at most 12 are written
    int pointCount = -1;                      // raw override of the count
    uint8_t type = 0, sustain = 0, loopStart = 0, loopEnd = 0;
};

struct XmTestInstrument {
    std::vector<XmTestSample> samples;
    int sampleCount = -1;  // raw override
    uint8_t keymap[96] = {};
    XmTestEnvelope volume, panning;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;
    uint32_t headerSize = 263;
};

struct XmTestSong {
    int channels = 4;
    std::vector<uint8_t> orders = {0};
    int songLength = -1;  // raw override; default orders.size()
    int restart = 0;
    int flags = 1;        // linear frequency table
    int speed = 6;
    int tempo = 125;
    uint32_t headerSize = 276;
    std::vector<XmTestPattern> patterns;
    std::vector<XmTestInstrument> instruments;
    int patternCount = -1;     // raw override
    int instrumentCount = -1;  // raw override
};

// An empty pattern of `rows` rows for `channels` channels.
XmTestPattern xmPattern(int channels, int rows = 64);

// The cell (row, channel) of a pattern made by xmPattern.
XmTestCell& xmCell(XmTestPattern& p, int channels, int row, int channel);

// An instrument whose whole keymap plays its one sample.
XmTestInstrument xmInstrument(const XmTestSample& sample);

// The complete file.
std::vector<uint8_t> xmWrite(const XmTestSong& song);

// Writes bytes to a file; false on failure.
bool xmWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
