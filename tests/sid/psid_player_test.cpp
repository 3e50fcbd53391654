// The tune player: PSID loading, init and play calls, the tick, and the tune table.
#include "sid/psid_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "psid_image.h"

namespace {

using sid_test::hangingTune;
using sid_test::psidImage;
using sid_test::vectorTune;

std::unique_ptr<sid::SidMachine> freshMachine() {
    auto m = std::make_unique<sid::SidMachine>();
    sid::machineReset(*m, 44100);
    return m;
}

TEST(PsidPlayer, LoadAddressComesFromTheDataNotTheHeader) {
    auto m = freshMachine();
    auto image = psidImage({.headerLoad = 0x2000, .init = 0x1000, .play = 0x1003, .load = 0x1000,
                            .data = {0x60, 0xEA, 0xEA, 0x60}});
    ASSERT_TRUE(sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(m->loadAddress, 0x1000);
    EXPECT_EQ(m->initAddress, 0x1000);
    EXPECT_EQ(m->playAddress, 0x1003);
    const uint8_t loaded[] = {0x60, 0xEA, 0xEA, 0x60};
    EXPECT_TRUE(std::equal(loaded, loaded + 4, m->memory + 0x1000));
    // Nothing else in memory: not at the header's address, not the header itself.
    size_t nonZero = static_cast<size_t>(
        std::count_if(m->memory, m->memory + 65536, [](uint8_t b) { return b != 0; }));
    EXPECT_EQ(nonZero, 4u);
}

TEST(PsidPlayer, PlayAddressFromTheVectorRunsInitTwice) {
    auto m = freshMachine();
    auto image = psidImage(vectorTune());
    ASSERT_TRUE(sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(m->playAddress, 0x1020);
    EXPECT_EQ(m->memory[0x0400], 1);
    EXPECT_EQ(m->memory[0x0401], 0);  // the first run gets A = 0
    sid::tuneInit(*m, 5);
    EXPECT_EQ(m->memory[0x0400], 2);
    EXPECT_EQ(m->memory[0x0401], 5);
    // With a play address in the header, init runs only in tuneInit.
    auto direct = vectorTune();
    direct.play = 0x1020;
    auto m2 = freshMachine();
    auto image2 = psidImage(direct);
    sid::psidLoad(*m2, image2.data(), static_cast<uint32_t>(image2.size()));
    EXPECT_EQ(m2->memory[0x0400], 0);
    sid::tuneInit(*m2, 0);
    EXPECT_EQ(m2->memory[0x0400], 1);
}

TEST(PsidPlayer, DataPastTheEndOfMemoryIsCutOff) {
    auto m = freshMachine();
    std::vector<uint8_t> data(40);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
    auto image = psidImage({.init = 0xFFF0, .play = 0xFFF0, .load = 0xFFF0, .data = data});
    ASSERT_TRUE(sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(m->memory[0xFFF0], 1);
    EXPECT_EQ(m->memory[0xFFFF], 16);
    EXPECT_EQ(m->memory[0x0000], 0);  // no wrap to the bottom
    EXPECT_EQ(m->memory[0x0017], 0);
}

TEST(PsidPlayer, ImageShorterThanItsHeaderLoadsNothing) {
    auto full = psidImage(vectorTune());
    // Cut inside the addresses, after them but before the load address, and inside the load
    // address; a null image too.
    const uint32_t lengths[] = {0, 7, 13, 14, 0x7C, 0x7D};
    for (uint32_t length : lengths) {
        auto m = freshMachine();
        m->memory[0x1234] = 0x99;
        EXPECT_FALSE(sid::psidLoad(*m, full.data(), length)) << length;
        EXPECT_EQ(m->memory[0x1234], 0) << length;
        EXPECT_EQ(m->memory[0x1000], 0) << length;
        EXPECT_EQ(m->playAddress, 0) << length;
        EXPECT_EQ(m->initAddress, 0) << length;
    }
    auto m = freshMachine();
    EXPECT_FALSE(sid::psidLoad(*m, nullptr, 200));
    // Just the load address and no data is a valid, empty load.
    EXPECT_TRUE(sid::psidLoad(*m, full.data(), 0x7E));
    EXPECT_EQ(m->loadAddress, 0x1000);
}

TEST(PsidPlayer, RenderFrameRunsPlayOnceBeforeItsSamples) {
    auto m = freshMachine();
    auto image = psidImage(vectorTune());
    sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size()));
    sid::tuneInit(*m, 0);
    std::vector<int16_t> tick(882);
    sid::renderFrame(*m, tick.data(), 882);
    EXPECT_EQ(m->memory[0x0402], 1);
    // The play routine's volume write is heard from the first sample on: all three voices start
    // in attack, at level 168867 after one sample, each giving 5 at full volume.
    EXPECT_EQ(tick[0], 3 * 5 * 15);
    for (int t = 2; t <= 3; ++t) {
        sid::renderFrame(*m, tick.data(), 882);
        EXPECT_EQ(m->memory[0x0402], t);
    }
    // By now the DC voice holds sustain 15: 476 x 15.
    EXPECT_EQ(tick[0], 476 * 15);
    EXPECT_EQ(tick[881], 476 * 15);
}

// A routine that runs into the step limit is ended there; a play routine that did is not called
// again, and the chip goes on sounding as it left it. A hanging init ends too, and play still runs.
TEST(PsidPlayer, RoutinesThatNeverReturnAreEndedAndAHungPlayRoutineIsDropped) {
    for (bool initHangs : {false, true}) {
        auto m = freshMachine();
        auto image = psidImage(hangingTune(initHangs));
        sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size()));
        sid::tuneInit(*m, 0);
        EXPECT_EQ(m->memory[0x0400], 1) << initHangs;
        EXPECT_EQ(m->initHung, initHangs);
        EXPECT_FALSE(m->playHung);
        std::vector<int16_t> tick(882);
        sid::renderFrame(*m, tick.data(), 882);
        EXPECT_EQ(m->memory[0x0402], 1) << initHangs;
        EXPECT_TRUE(m->playHung);
        for (int t = 0; t < 3; ++t) sid::renderFrame(*m, tick.data(), 882);
        EXPECT_EQ(m->memory[0x0402], 1) << initHangs;
        // The tone the routine set before it hung: sustain 15 at volume 15.
        EXPECT_EQ(tick[0], 476 * 15);
        EXPECT_EQ(tick[881], 476 * 15);
        sid::machineReset(*m, 44100);
        EXPECT_FALSE(m->initHung);
        EXPECT_FALSE(m->playHung);
    }
}

TEST(PsidPlayer, MachineResetClearsEverything) {
    auto m = freshMachine();
    auto image = psidImage(vectorTune());
    sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size()));
    sid::tuneInit(*m, 0);
    std::vector<int16_t> tick(882);
    sid::renderFrame(*m, tick.data(), 882);
    sid::machineReset(*m, 44100);
    EXPECT_TRUE(std::all_of(m->memory, m->memory + 65536, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(m->chip.registers.modeVolume, 0);
    EXPECT_EQ(m->chip.registers.voices[0].control, 0);
    EXPECT_EQ(m->chip.voices[0].counter, 0u);
    EXPECT_EQ(m->chip.filter.low, 0);
    EXPECT_EQ(m->playAddress, 0);
    EXPECT_EQ(m->cpu.s, 0xFF);
    EXPECT_EQ(m->chip.frequencyMultiplier, 359u);
}

TEST(PsidPlayer, TuneTableHasTwelveEntriesAndFirstSongs) {
    for (uint32_t n = 1; n <= 12; ++n) {
        const sid::TuneEntry* entry = sid::tuneEntry(n);
        ASSERT_NE(entry, nullptr) << n;
        EXPECT_EQ(entry->song, 0) << n;
        EXPECT_EQ(entry->image == nullptr, entry->length == 0) << n;
    }
    EXPECT_EQ(sid::tuneEntry(0), nullptr);
    EXPECT_EQ(sid::tuneEntry(13), nullptr);
}

}  // namespace
