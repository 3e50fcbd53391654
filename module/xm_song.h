// XmSong and its parts: what a loaded song holds and the playback fields the engine keeps in it,
// and the shared empty instrument and sample. A loaded song's cells and header never change, while
// its playback fields belong to the thread that mixes (see playback.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int XM_MAX_CHANNELS = 32;
constexpr int XM_MAX_SAMPLES = 16;       // per instrument
constexpr int XM_ENVELOPE_POINTS = 12;
constexpr int XM_KEYMAP_NOTES = 96;
constexpr int XM_SAMPLE_GUARD = 8;       // zeroed int16 entries after each sample's data
constexpr uint8_t XM_KEY_OFF = 255;      // cell note of a key-off (97 in the file)

// Loop types.
constexpr uint8_t XM_LOOP_NONE = 1;
constexpr uint8_t XM_LOOP_FORWARD = 2;
constexpr uint8_t XM_LOOP_PINGPONG = 4;

// A sample's 16-bit values: a view of storage that its song (or whoever made the sample) owns.
struct SampleValues {
    int16_t* values = nullptr;
    std::size_t count = 0;
    int16_t* data() const { return values; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    int16_t* begin() const { return values; }
    int16_t* end() const { return values + count; }
    int16_t& operator[](std::size_t i) const { return values[i]; }
};

// The storage of a song's sample values: one block, reserved for as many values as the file could
// hold, taken from the front as the samples load; pages never taken stay free. The song owns it.
struct SampleStore {
    int16_t* block = nullptr;
    std::size_t capacity = 0;  // values
    std::size_t used = 0;
};

struct XmSample {
    SampleValues data;          // length + 8 entries; empty when the length is 0
    uint32_t length = 0;        // in samples
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    uint8_t volume = 0;
    int8_t finetune = 0;        // effect E5 rewrites it while the song stays loaded
    int32_t panning = 0;
    uint8_t bits = 0;
    uint8_t loopType = 0;
    int8_t relativeNote = 0;
};

struct XmEnvelopePoint {
    uint16_t x = 0;  // ticks
    uint16_t y = 0;  // 0..64
};

struct XmInstrument {
    int32_t sampleCount = 0;
    XmSample* samples[XM_MAX_SAMPLES] = {};  // entries from sampleCount on: the empty sample
    std::vector<XmSample> ownedSamples;      // storage of the first sampleCount entries
    uint8_t keymap[XM_KEYMAP_NOTES] = {};
    XmEnvelopePoint volumeEnvelope[XM_ENVELOPE_POINTS] = {};
    XmEnvelopePoint panningEnvelope[XM_ENVELOPE_POINTS] = {};
    uint8_t volumePointCount = 0, panningPointCount = 0;
    uint8_t volumeSustain = 0, volumeLoopStart = 0, volumeLoopEnd = 0;
    uint8_t panningSustain = 0, panningLoopStart = 0, panningLoopEnd = 0;
    uint8_t volumeType = 0, panningType = 0;  // bit 0 on, bit 1 sustain, bit 2 loop
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;  // twice the file's value
};

// Cell bytes: note, instrument, volume column, effect type, effect parameter.
constexpr int XM_CELL_BYTES = 5;

struct XmPattern {
    int32_t rows = 64;
    std::vector<uint8_t> cells;  // rows x channel count cells, row-major
};

struct XmSong {
    SampleStore sampleStore;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
    int32_t samplesUntilNextTick = 0;
    int32_t samplesPerTick = 0;
    int16_t songLength = 0;
    int16_t restartPosition = 0;
    int16_t channelCount = 0;
    int32_t referencedPatternCount = 0;
    int32_t patternSlotCount = 0;
    int16_t instrumentCount = 0;
    int16_t flags = 0;  // bit 0: linear frequency table
    int16_t defaultSpeed = 0;
    int16_t defaultTempo = 0;
    uint8_t orderTable[256] = {};
    uint8_t initialGlobalVolume = 0;

    // Playback state (playback.cpp, effects.cpp).
    int32_t globalVolume = 0;
    uint8_t globalVolumeSlideMemory = 0;
    int32_t tickCounter = 0;
    int32_t speed = 0;
    int32_t row = 0;
    int32_t orderPosition = 0;
    int32_t patternDelay = 0;
    int32_t pendingRow = -1;
    int32_t pendingOrder = -1;
    uint8_t positionJump = 0;  // set by effect B on the row being processed, read by effect D
    void (*tickRoutine)(XmSong* song) = nullptr;
};

// The shared all-zero records for an instrument number or keymap entry that points at nothing.
XmInstrument* XmEmptyInstrument();
XmSample* XmEmptySample();

// Cell (row, channel) of pattern slot `pattern`; the caller keeps all three in range.
inline const uint8_t* XmCell(const XmSong* song, int pattern, int row, int channel) {
    return song->patterns[pattern].cells.data() +
           (static_cast<std::size_t>(row) * song->channelCount + channel) * XM_CELL_BYTES;
}
