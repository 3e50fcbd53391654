// The output ring over simulated wave devices: what is heard follows the device position (also
// across the 32-bit byte count's wrap), the refusals, and a stop issued while a block is being
// mixed by the real output thread.
#include "module/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "module/memory_file.h"
#include "platform/wave_output.h"
#include "tests/module/embedded_path.h"

namespace {

using namespace std::chrono_literals;

// Simulated devices; the test drives the ring itself unless it turns the thread on.
class XmOutput : public ::testing::Test {
protected:
    void SetUp() override {
        platform::waveOutSetSimulated(true);
        XmSetOutputThreadEnabled(false);
    }
    void TearDown() override {
        XmStopPlayback(song_.get());
        song_.reset();
        XmSetOutputThreadEnabled(true);
        platform::waveOutSetSimulated(false);
    }
    SongPtr song_;
};

TEST_F(XmOutput, RefusesWithoutSongOrFileCallbacks) {
    EXPECT_FALSE(XmStartPlayback(nullptr));
    EXPECT_FALSE(XmStopPlayback(nullptr));
    song_ = embeddedSong(3);
    ASSERT_TRUE(song_);
    XmSetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(XmStartPlayback(song_.get()));
    EXPECT_TRUE(XmStopPlayback(song_.get()));
}

// After the device has played k blocks, the block being heard is block k of the song (mixed a ring
// earlier), whatever the ring was doing meanwhile. Skipping whole rings first mixes nothing, and
// 12146 rings end 35424 frames before the byte count wraps, so that case crosses the wrap at
// step 41: a 32-bit reading there would send the mixer round the ring and the record elsewhere.
TEST_F(XmOutput, AudiblePositionFollowsTheDevice) {
    struct Case {
        const char* name;
        uint32_t ringsFirst;
        uint32_t extraFrames;  // part of a block: changes nothing heard
    };
    const Case cases[] = {{"from the start", 0, 0},
                          {"half a block in", 0, XM_BLOCK_FRAMES / 2},
                          {"across the byte count's wrap", 12146, 0}};
    const int steps = 150;
    const std::vector<PositionRecord> path = offlinePath(2, steps + 1);
    for (const Case& c : cases) {
        song_ = embeddedSong(2);
        ASSERT_TRUE(XmStartPlayback(song_.get())) << c.name;
        EXPECT_EQ(XmAudiblePosition(), path[0]) << c.name;
        for (uint32_t r = 0; r < c.ringsFirst; r += 100) {
            platform::waveOutAdvanceSimulated(std::min(100u, c.ringsFirst - r) * XM_RING_FRAMES);
            XmPollOutput();
        }
        platform::waveOutAdvanceSimulated(c.extraFrames);
        XmPollOutput();
        for (int k = 1; k <= steps; ++k) {
            platform::waveOutAdvanceSimulated(XM_BLOCK_FRAMES);
            XmPollOutput();
            ASSERT_EQ(XmAudiblePosition(), path[k]) << c.name << ", block " << k;
        }
        XmStopPlayback(song_.get());
        EXPECT_EQ(XmAudiblePosition(), (PositionRecord{0, 0})) << c.name;
    }
}

// A mixer held up for longer than the ring: the device played the ring's old sound meanwhile,
// which counts, and the song catches up with the clock instead of staying a ring or more behind.
// A stall of hours (a machine asleep) is not caught up: the song goes on where it stood.
TEST_F(XmOutput, AfterAStallLongerThanTheRingTheSongCatchesUp) {
    struct Case {
        const char* name;
        uint32_t stallBlocks;
        uint32_t heardBlock;  // of the song, after the stall and 10 more blocks
        uint32_t late;
    };
    const uint32_t ring = XM_RING_BLOCKS;
    const Case cases[] = {{"within the ring", ring - 1, ring - 1 + 10, 0},
                          {"a ring and a quarter", ring + 25, ring + 25 + 10, 1},
                          {"two and a half rings", 2 * ring + 50, 2 * ring + 50 + 10, 1},
                          {"twenty rings", 20 * ring + 3, 3 + 10, 1}};
    const std::vector<PositionRecord> path = offlinePath(2, 2 * ring + 61);
    for (const Case& c : cases) {
        song_ = embeddedSong(2);
        ASSERT_TRUE(XmStartPlayback(song_.get())) << c.name;
        const uint32_t late = XmLateRings();
        platform::waveOutAdvanceSimulated(c.stallBlocks * XM_BLOCK_FRAMES);
        XmPollOutput();
        for (int k = 0; k < 10; ++k) {
            platform::waveOutAdvanceSimulated(XM_BLOCK_FRAMES);
            XmPollOutput();
        }
        EXPECT_EQ(XmLateRings() - late, c.late) << c.name;
        EXPECT_EQ(XmAudiblePosition(), path[c.heardBlock]) << c.name;
        XmStopPlayback(song_.get());
    }
}

// Holds the output thread inside the tick of the first block it mixes after the pre-fill.
struct TickGate {
    std::atomic<bool> armed{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    std::atomic<bool> left{false};
    std::atomic<int> ticksAfterStop{0};
    std::atomic<bool> stopped{false};
};
TickGate gate;

void gatedTick(XmSong* song) {
    if (gate.stopped.load()) ++gate.ticksAfterStop;
    if (gate.armed.exchange(false)) {
        gate.entered.store(true);
        while (!gate.released.load()) std::this_thread::sleep_for(1ms);
        XmTick(song);
        gate.left.store(true);
        return;
    }
    XmTick(song);
}

TEST_F(XmOutput, StopWaitsForTheBlockBeingMixedAndTheThread) {
    XmSetOutputThreadEnabled(true);
    song_ = embeddedSong(2);
    song_->tickRoutine = gatedTick;
    ASSERT_TRUE(XmStartPlayback(song_.get()));
    gate.armed.store(true);
    platform::waveOutAdvanceSimulated(XM_BLOCK_FRAMES);
    while (!gate.entered.load()) std::this_thread::sleep_for(1ms);

    std::atomic<bool> stopReturned{false};
    bool blockDoneAtReturn = false;
    std::thread stopper([&] {
        XmStopPlayback(song_.get());
        blockDoneAtReturn = gate.left.load();
        gate.stopped.store(true);
        stopReturned.store(true);
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stopReturned.load()) << "stop returned while a block was being mixed";
    gate.released.store(true);
    stopper.join();
    EXPECT_TRUE(blockDoneAtReturn);
    // The thread is gone: more device time mixes nothing.
    platform::waveOutAdvanceSimulated(10 * XM_BLOCK_FRAMES);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(gate.ticksAfterStop.load(), 0);
}

TEST_F(XmOutput, PollingDoesNothingWhileStopped) {
    XmPollOutput();
    EXPECT_EQ(XmAudiblePosition(), (PositionRecord{0, 0}));
}

}  // namespace
