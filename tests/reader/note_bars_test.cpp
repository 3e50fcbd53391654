// Note bars fed from a small module playing on a simulated device: its first row holds the notes
// under test, and the bars read the row being heard through the song control.
#include "reader/note_bars.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/frame.h"
#include "module/output.h"
#include "module/song_control.h"
#include "platform/wave_output.h"
#include "tools/xm_file.h"

namespace reader {
namespace {

constexpr uint32_t BACKDROP = 0x123456;

uint32_t pixel(int x, int y) { return gfx::framePixels()[y * gfx::FRAME_WIDTH + x]; }

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

class NoteBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::waveOutSetSimulated(true);
        XmSetOutputThreadEnabled(false);
        resetNoteBars();
        gfx::setActiveSkin(1);
        std::fill(gfx::framePixels(), gfx::framePixels() + gfx::FRAME_WORDS, BACKDROP);
    }
    void TearDown() override {
        XmStop();
        XmFree();
        platform::waveOutSetSimulated(false);
        XmSetOutputThreadEnabled(true);
    }

    // Plays a module whose row 0 holds these notes, one channel each, and feeds the bars once.
    void feedRow(const std::vector<int>& notes) {
        XmFileSong song;
        song.channels = static_cast<int>(notes.size());
        song.patterns.push_back(xmPattern(song.channels));
        for (size_t c = 0; c < notes.size(); ++c) {
            XmFileCell& cell = xmCell(song.patterns[0], song.channels, 0, static_cast<int>(c));
            cell.note = static_cast<uint8_t>(notes[c]);
            cell.instrument = notes[c] ? 1 : 0;
        }
        XmFileSample sample;
        sample.values.assign(2000, 40);
        song.instruments.push_back(xmInstrument(sample));
        module_ = xmWrite(song);
        ASSERT_TRUE(XmLoadModule(module_.data(), static_cast<int32_t>(module_.size())));
        ASSERT_TRUE(XmPlay());
        setChannelCount(XmChannelCount());
        feedNoteBars();
    }

    std::vector<uint8_t> module_;
};

TEST_F(NoteBarsTest, NotesPushTheirBarAndItsNeighbours) {
    struct Case {
        std::vector<int> notes;
        std::vector<std::pair<int, double>> raised;  // bar, rows it rose; all others rest
    };
    const Case cases[] = {
        {{46}, {{0, 3}, {1, 4}, {2, 3}}},
        {{45, 84, 0, 97}, {}},  // outside 46..83, an empty cell, a key-off
        {{83}, {{37, 3}, {38, 4}, {39, 3}}},
        {{60, 60}, {{14, 6}, {15, 8}, {16, 6}}},
        {{60, 61}, {{14, 3}, {15, 7}, {16, 7}, {17, 3}}},
    };
    for (const Case& c : cases) {
        SetUp();
        feedRow(c.notes);
        for (int bar = 0; bar < BAR_COUNT; ++bar) {
            double rose = 0;
            for (auto [b, rows] : c.raised)
                if (b == bar) rose = rows;
            EXPECT_EQ(barLevel(bar), BAR_BASELINE - rose) << "note " << c.notes[0] << " bar " << bar;
        }
        TearDown();
    }
}

TEST_F(NoteBarsTest, BarsAreCappedAtSeventeenRowsAndSinkTwoAFrame) {
    setBarLevel(0, 100);   // far above the cap
    setBarLevel(1, 140.5);
    setBarLevel(2, 147);
    setBarLevel(3, 148);  // at rest: never sinks further
    drawNoteBars();
    EXPECT_EQ(barLevel(0), 133);
    EXPECT_EQ(barLevel(1), 142.5);
    EXPECT_EQ(barLevel(2), 149);
    EXPECT_EQ(barLevel(3), 148);
    for (int frame = 0; frame < 5; ++frame) drawNoteBars();
    EXPECT_EQ(barLevel(0), 143);
    EXPECT_EQ(barLevel(1), 148.5);
}

TEST_F(NoteBarsTest, BarsShowTheirRowsInEachSkinsColours) {
    struct Case {
        int skin, dy;
        uint32_t first, last;  // rows 135 and 147 of the table
    };
    const Case cases[] = {{1, 0, rgb(238, 187, 51), rgb(34, 17, 17)},
                          {2, 2, rgb(51, 187, 238), rgb(17, 17, 34)}};
    for (const Case& c : cases) {
        SetUp();
        gfx::setActiveSkin(c.skin);
        setBarLevel(5, 129);  // capped to 131 and sunk to 133: rows 133..147 show
        drawNoteBars();
        const int x = 157 + 12 * 5;
        EXPECT_EQ(pixel(x, 133 + c.dy), BACKDROP) << "column x itself is the gap";
        EXPECT_EQ(pixel(x + 1, 132 + c.dy), BACKDROP) << c.skin;
        EXPECT_EQ(pixel(x + 1, 133 + c.dy), 0u) << c.skin;  // the top rows are black
        EXPECT_EQ(pixel(x + 11, 135 + c.dy), c.first) << c.skin;
        EXPECT_EQ(pixel(x + 11, 147 + c.dy), c.last) << c.skin;
        EXPECT_EQ(pixel(x + 12, 147 + c.dy), BACKDROP) << c.skin;
        EXPECT_EQ(pixel(x + 1, 148 + c.dy), BACKDROP) << c.skin;
        // Bars at rest draw nothing at all.
        EXPECT_EQ(pixel(157 + 12 * 6 + 1, 147 + c.dy), BACKDROP) << c.skin;
    }
}

}  // namespace
}  // namespace reader
