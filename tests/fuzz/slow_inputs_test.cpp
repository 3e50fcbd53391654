// Inputs that once bought far more processor time than their sound is worth, rebuilt with the
// project's own writers and played for five seconds of sound each, as the output would: each must
// stay under a ceiling ten times and more above what it costs now, and far below what it cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "module/mixer.h"
#include "module/xm_loader.h"
#include "sid/psid_player.h"
#include "tests/sid/psid_image.h"
#include "tools/xm_file.h"

namespace {

constexpr double CEILING_SECONDS = 1.0;
constexpr int SECONDS_PLAYED = 5;

double processorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// A two-value ping-pong sample at note 96 with relative note +127, its period driven down by fine
// slides on every row until the frequency saturates: each frame once turned in the loop tens of
// thousands of times, one bounce at a time (3.5 s of processor time per second of sound).
TEST(SlowInputs, PingPongLoopAtTheHighestStep) {
    XmFileSample sample;
    sample.values = {-100, 100};
    sample.loopBits = 2;
    sample.loopStart = 0;
    sample.loopLength = 2;
    sample.relativeNote = 127;
    XmFileSong t;
    t.channels = 1;
    t.speed = 1;
    t.tempo = 255;
    t.instruments = {xmInstrument(sample)};
    XmFilePattern pattern = xmPattern(t.channels);
    for (int row = 0; row < pattern.rows; ++row) {
        XmFileCell& cell = xmCell(pattern, t.channels, row, 0);
        cell.effect = 0x0E;
        cell.param = 0x1F;  // fine slide up by 15
    }
    xmCell(pattern, t.channels, 0, 0).note = 96;
    xmCell(pattern, t.channels, 0, 0).instrument = 1;
    t.patterns = {pattern};
    const std::vector<uint8_t> file = xmWrite(t);
    XmSong* song = XmLoadSongFromMemory(file.data(), static_cast<int32_t>(file.size()));
    ASSERT_NE(song, nullptr);
    MixRing ring;
    XmStartRing(ring, song, 1);
    uint64_t highestStep = 0;
    const double start = processorSeconds();
    for (int b = 0; b < SECONDS_PLAYED * XM_OUTPUT_RATE / XM_BLOCK_FRAMES; ++b) {
        XmMixBlock(ring);
        for (int v = 0; v < XM_VOICES; ++v) highestStep = std::max(highestStep, XmVoices()[v].step);
    }
    const double spent = processorSeconds() - start;
    XmFreeSong(song);
    // The frequency's ceiling, 2^31 - 1 Hz, is 48695 samples a frame.
    EXPECT_EQ(highestStep >> 32, 48695u);
    EXPECT_LT(spent, CEILING_SECONDS);
}

// A 130-byte PSID whose play routine jumps to itself: every call once ran the whole step limit
// (1.9 s of processor time per 2 s of sound).
TEST(SlowInputs, PlayRoutineThatJumpsToItself) {
    const sid_test::PsidSpec spec{.headerLoad = 0,
                                  .init = 0x1000,
                                  .play = 0x1001,
                                  .load = 0x1000,
                                  .data = {0x60, 0x4C, 0x01, 0x10}};  // RTS; JMP $1001
    const std::vector<uint8_t> image = sid_test::psidImage(spec);
    EXPECT_EQ(image.size(), 130u);
    auto machine = std::make_unique<sid::SidMachine>();
    sid::machineReset(*machine, sid::SAMPLE_RATE);
    ASSERT_TRUE(sid::psidLoad(*machine, image.data(), static_cast<uint32_t>(image.size())));
    const double start = processorSeconds();
    sid::tuneInit(*machine, 0);
    std::vector<int16_t> tick(sid::FRAME_SAMPLES);
    for (int t = 0; t < SECONDS_PLAYED * 50; ++t)
        sid::renderFrame(*machine, tick.data(), sid::FRAME_SAMPLES);
    const double spent = processorSeconds() - start;
    EXPECT_TRUE(machine->playHung);
    EXPECT_LT(spent, CEILING_SECONDS);
}

}  // namespace
