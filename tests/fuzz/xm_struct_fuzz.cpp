// Structure-aware fuzz entry of the XM player: the fuzzed bytes describe a song (channels, speed,
// tempo, patterns of notes and effects, instruments with envelopes, auto-vibrato and fadeout,
// samples of any length, bit width and loop, relative notes and finetunes), which the test XM
// writer turns into a valid file. Byte mutations of whole files rarely keep one loadable while
// they change its effects and loops; here every input loads, so the fuzzer's work goes into the
// player and the mixer. The mixing path is chosen by the first byte. Linked into the libFuzzer
// target of a FUZZ build and into the replay program of make test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/mixer.h"
#include "module/xm_loader.h"
#include "tools/xm_file.h"

namespace {

constexpr int MIXED_BLOCKS = 50;
constexpr size_t MAX_INPUT_BYTES = 1 << 14;

// Hands out the input's bytes in order; zeros once they run out.
struct Bytes {
    const uint8_t* data;
    size_t left;

    uint8_t next() {
        if (left == 0) return 0;
        --left;
        return *data++;
    }
    uint16_t next16() { return static_cast<uint16_t>(next() | next() << 8); }
    int below(int n) { return next() % n; }
};

XmFileEnvelope envelope(Bytes& b) {
    XmFileEnvelope e;
    const int points = b.below(13);
    int tick = 0;
    for (int i = 0; i < points; ++i) {
        tick += b.below(40);
        e.points.emplace_back(tick, b.below(65));
    }
    e.type = static_cast<uint8_t>(b.below(8));
    e.sustain = static_cast<uint8_t>(b.below(13));
    e.loopStart = static_cast<uint8_t>(b.below(13));
    e.loopEnd = static_cast<uint8_t>(b.below(13));
    return e;
}

// Sample lengths from one value up to some thousands, the short ones most often: loops of one
// or two values at high steps are where the loop arithmetic works hardest.
XmFileSample sample(Bytes& b) {
    static const int LENGTHS[] = {1, 2, 3, 4, 7, 8, 9, 16, 17, 100, 1000, 5000};
    XmFileSample s;
    const int length = LENGTHS[b.below(12)] + b.below(4);
    const uint8_t shape = b.next();
    const uint8_t scale = b.next();
    s.sixteenBit = shape & 1;
    const int range = s.sixteenBit ? 32768 : 128;
    for (int i = 0; i < length; ++i) {
        const int v = (shape & 2) ? (i * (scale | 1)) % (2 * range) - range
                                  : ((i / (1 + scale % 8)) % 2 ? range - 1 : -range);
        s.values.push_back(v);
    }
    s.loopBits = static_cast<uint8_t>(b.below(4));
    s.loopStart = static_cast<uint32_t>(b.next16() % (length + 2));
    s.loopLength = static_cast<uint32_t>(b.next16() % (length + 2));
    s.volume = static_cast<uint8_t>(b.below(65));
    s.finetune = static_cast<int8_t>(b.next());
    s.panning = b.next();
    s.relativeNote = static_cast<int8_t>(b.next());
    return s;
}

XmFileInstrument instrument(Bytes& b) {
    XmFileInstrument ins;
    const int samples = 1 + b.below(2);
    for (int i = 0; i < samples; ++i) ins.samples.push_back(sample(b));
    const uint8_t split = b.next();
    for (int n = 0; n < 96; ++n) ins.keymap[n] = static_cast<uint8_t>(n < split % 97 ? 0 : 1);
    ins.volume = envelope(b);
    ins.panning = envelope(b);
    ins.vibratoType = static_cast<uint8_t>(b.below(4));
    ins.vibratoSweep = b.next();
    ins.vibratoDepth = static_cast<uint8_t>(b.below(16));
    ins.vibratoRate = static_cast<uint8_t>(b.below(64));
    ins.fadeout = b.next16();
    return ins;
}

XmFileSong song(Bytes& b) {
    XmFileSong s;
    s.channels = 1 + b.below(8);
    s.flags = b.below(2);
    s.speed = 1 + b.below(16);
    s.tempo = 32 + b.below(224);
    const int instruments = 1 + b.below(3);
    for (int i = 0; i < instruments; ++i) s.instruments.push_back(instrument(b));
    const int patterns = 1 + b.below(3);
    for (int p = 0; p < patterns; ++p) {
        XmFilePattern pattern = xmPattern(s.channels, 1 + b.below(32));
        // Cells by run: a count of empty cells, then one filled cell, until the pattern is full.
        for (size_t c = b.below(4); c < pattern.cells.size(); c += 1 + b.below(4)) {
            XmFileCell& cell = pattern.cells[c];
            cell.note = static_cast<uint8_t>(b.below(98));
            cell.instrument = static_cast<uint8_t>(b.below(instruments + 2));
            cell.volume = b.next();
            cell.effect = static_cast<uint8_t>(b.below(36));
            cell.param = b.next();
        }
        s.patterns.push_back(std::move(pattern));
    }
    s.orders.assign(1 + b.below(4), 0);
    for (uint8_t& order : s.orders) order = static_cast<uint8_t>(b.below(patterns));
    s.restart = b.below(static_cast<int>(s.orders.size()));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MAX_INPUT_BYTES) return 0;
    Bytes bytes{data, size};
    const std::vector<XmMixPath> paths = XmMixPathsAvailable();
    XmUseMixPath(paths[bytes.below(static_cast<int>(paths.size()))]);
    const std::vector<uint8_t> file = xmWrite(song(bytes));
    XmSong* loaded = XmLoadSongFromMemory(file.data(), static_cast<int32_t>(file.size()));
    if (!loaded) return 0;
    MixRing ring;
    XmStartRing(ring, loaded, 1);
    for (int b = 0; b < MIXED_BLOCKS; ++b) XmMixBlock(ring);
    XmFreeSong(loaded);
    return 0;
}
