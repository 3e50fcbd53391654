// Song control over simulated wave devices: the note of the row being heard, restarting, failed
// loads, the memory file over an embedded module, and many start, stop and switch cycles with the
// real output thread (run under the sanitizers for leaks and races).
#include "module/song_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "module/memory_file.h"
#include "module/output.h"
#include "platform/wave_output.h"
#include "tests/module/embedded_path.h"
#include "tests/module/song_control_fixture.h"

namespace {

// Block 0 ends before row 1 begins, so until the device has played it the notes are row 0's.
TEST_F(SongControl, FirstBlockReportsRowZeroOfTheFirstOrder) {
    for (int n = 1; n <= 4; ++n) {
        SongPtr copy = embeddedSong(n);
        ASSERT_TRUE(copy) << "song " << n;
        const int pattern = copy->orderTable[0];
        ASSERT_EQ(PlayModuleSong(n), copy->channelCount) << "song " << n;
        for (uint32_t frames : {0u, uint32_t(XM_BLOCK_FRAMES - 1)}) {
            platform::waveOutAdvanceSimulated(frames);
            XmPollOutput();
            int sounding = 0;
            for (int c = 0; c < copy->channelCount; ++c) {
                const uint8_t* cell = XmCell(copy.get(), pattern, 0, c);
                const uint16_t want = static_cast<uint16_t>(cell[0] | cell[1] << 8);
                EXPECT_EQ(XmChannelNote(c), want) << "song " << n << " channel " << c;
                sounding += cell[0] != 0;
            }
            EXPECT_GT(sounding, 0) << "song " << n << " starts with an empty row";
        }
        EXPECT_EQ(XmChannelNote(copy->channelCount), 0) << "song " << n;
        EXPECT_EQ(XmChannelNote(-1), 0) << "song " << n;
    }
}

// The note follows the row being heard, not the one being mixed two seconds ahead.
TEST_F(SongControl, NotesFollowTheRowBeingHeard) {
    const std::vector<PositionRecord> path = offlinePath(4, 400);
    SongPtr copy = embeddedSong(4);
    PlayModuleSong(4);
    for (int k = 1; k < 400; ++k) {
        play(1);
        const PositionRecord at = path[k];
        const int pattern = copy->orderTable[at.orderPosition];
        for (int c = 0; c < XmChannelCount(); ++c) {
            const uint8_t* cell = XmCell(copy.get(), pattern, at.row, c);
            ASSERT_EQ(XmChannelNote(c), cell[0] | cell[1] << 8) << "block " << k << " channel " << c;
        }
    }
}

// Selecting the song playing, or playing again after a stop, starts from the first row with fresh
// channels: the path heard is the song's own from its start.
TEST_F(SongControl, RestartsFromTheFirstRow) {
    const std::vector<PositionRecord> path = offlinePath(3, 301);
    struct Case {
        const char* name;
        void (*restart)();
    };
    const Case cases[] = {{"PlayModuleSong again", [] { PlayModuleSong(3); }},
                          {"XmPlay after XmStop", [] {
                               XmStop();
                               EXPECT_EQ(XmAudiblePosition(), (PositionRecord{0, 0}));
                               XmPlay();
                           }}};
    for (const Case& c : cases) {
        ASSERT_EQ(PlayModuleSong(3), 4);
        play(300);
        ASSERT_EQ(XmAudiblePosition(), path[300]) << c.name;
        ASSERT_NE(path[300], path[0]);
        c.restart();
        EXPECT_EQ(XmAudiblePosition(), path[0]) << c.name;
        for (int k = 1; k <= 300; ++k) {
            play(1);
            ASSERT_EQ(XmAudiblePosition(), path[k]) << c.name << ", block " << k;
        }
    }
}

TEST_F(SongControl, AModuleThatFailsToLoadLeavesNoSong) {
    PlayModuleSong(2);
    play(200);
    ASSERT_NE(XmAudiblePosition(), (PositionRecord{0, 0}));
    const std::vector<uint8_t> junk(4000, 0x5A);
    EXPECT_FALSE(XmLoadModule(junk.data(), static_cast<int32_t>(junk.size())));
    EXPECT_FALSE(XmPlay());
    EXPECT_FALSE(XmStop());
    EXPECT_FALSE(XmFree());
    EXPECT_EQ(XmAudiblePosition(), (PositionRecord{0, 0}));
    EXPECT_EQ(XmChannelCount(), 0);
    EXPECT_EQ(XmChannelNote(0), 0);
    EXPECT_EQ(PlayModuleSong(5), 0);
    EXPECT_FALSE(XmStop());
}

// A freshly loaded song is stopped; only freeing ends it.
TEST_F(SongControl, StateChanges) {
    ASSERT_TRUE(XmLoadModule(assets::songModule(3),
                             static_cast<int32_t>(assets::songModuleLength(3))));
    EXPECT_EQ(XmChannelCount(), 4);
    EXPECT_TRUE(XmStop());
    EXPECT_TRUE(XmPlay());
    EXPECT_TRUE(XmPlay());
    EXPECT_TRUE(XmStop());
    EXPECT_TRUE(XmFree());
    EXPECT_FALSE(XmFree());
    EXPECT_EQ(XmChannelCount(), 0);
}

// Song 1 through the memory callbacks XmLoadModule registers: a read 6 bytes before its end
// delivers 6, a seek past the end stays at the end.
TEST_F(SongControl, MemoryFileOverTheFirstSong) {
    const int32_t size = static_cast<int32_t>(assets::songModuleLength(1));
    ASSERT_TRUE(XmLoadModule(assets::songModule(1), size));
    ModuleStream* s = XmOpenStream();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(XmStreamSeek(s, size - 6, 0), size - 6);
    uint8_t buffer[10] = {};
    EXPECT_EQ(XmStreamRead(s, buffer, 10), 6);
    EXPECT_EQ(buffer[5], assets::songModule(1)[size - 1]);
    EXPECT_EQ(XmStreamTell(s), size);
    EXPECT_EQ(XmStreamSeek(s, 5, 2), size);
    EXPECT_EQ(XmStreamSeek(s, size + 5, 0), size);
    XmCloseStream(s);
}

// Starts, stops, restarts and switches with the output thread running; every start is heard from
// the first row. Most cycles use a one-channel module, whose pre-fill stays cheap under the
// sanitizers; every tenth switches to an embedded song. Leaks show in the address-sanitizer
// build, races in the thread-sanitizer build. There a cycle costs five times as long and more on a
// busy machine, so that build runs a fifth of the cycles: still every kind of step twenty times
// over and every embedded song several times, each start and stop racing the output thread.
#if defined(__SANITIZE_THREAD__)
constexpr int START_STOP_CYCLES = 200;
#else
constexpr int START_STOP_CYCLES = 1000;
#endif

TEST_F(SongControl, ThousandCyclesOfStartStopAndSwitch) {
    XmSetOutputThreadEnabled(true);
    const std::vector<uint8_t> small = xmWrite(rowsSong({{49, 1, 0, 0, 0}}));
    const auto loadSmall = [&] {
        return XmLoadModule(small.data(), static_cast<int32_t>(small.size()));
    };
    for (int i = 0; i < START_STOP_CYCLES; ++i) {
        switch (i % 10) {
            case 0: ASSERT_EQ(PlayModuleSong(2 + i / 10 % 3), 4) << "cycle " << i; break;
            case 3:
            case 7: ASSERT_TRUE(XmFree() && loadSmall() && XmPlay()) << "cycle " << i; break;
            case 1:
            case 5:
            case 9: ASSERT_TRUE(XmStop() && XmPlay()) << "cycle " << i; break;
            default: ASSERT_TRUE(loadSmall() && XmPlay()) << "cycle " << i; break;
        }
        ASSERT_EQ(XmAudiblePosition(), (PositionRecord{0, 0})) << "cycle " << i;
        platform::waveOutAdvanceSimulated(3 * XM_BLOCK_FRAMES);
    }
}

}  // namespace
