/*
 * Checks the intro's background effects: the cleared frame with its gradient, the raster bars, the
 * star field and the noise transition. The effects draw into the shared frame, which is first
 * filled with a sentinel, so that untouched pixels can be told from drawn ones, black included.
 * Bars and stars also depend on the shared shell state, which their tests reset before drawing.
 * The noise transition runs on a fake clock and hands its frames to a fake presenter, which makes
 * its number of passes exact.
 */
#include "gfx/intro_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/shell_state.h"
#include "gfx/frame.h"
#include "platform/clock.h"

namespace gfx {
namespace {

constexpr uint32_t SENTINEL = 0xABCDEF;

uint32_t pixel(int x, int y) {
    return framePixels()[y * FRAME_WIDTH + x];
}

void fillFrame(uint32_t colour) {
    std::fill(framePixels(), framePixels() + FRAME_WORDS, colour);
}

// The row's single colour, or SENTINEL + 1 when its words differ.
uint32_t rowColour(int y) {
    const uint32_t* row = framePixels() + y * FRAME_WIDTH;
    return std::all_of(row, row + FRAME_WIDTH, [&](uint32_t w) { return w == row[0]; })
               ? row[0]
               : SENTINEL + 1;
}

// Counts black as a change too, which matters for the bars, whose last row is black.
int changedPixels() {
    return static_cast<int>(FRAME_WORDS -
                            std::count(framePixels(), framePixels() + FRAME_WORDS, SENTINEL));
}

TEST(ClearIntroFrame, BlackWithBlueGradientInRowsOneToFifty) {
    fillFrame(SENTINEL);
    ClearIntroFrame();
    EXPECT_EQ(rowColour(0), 0u);
    EXPECT_EQ(rowColour(1), 0x000096u);
    EXPECT_EQ(rowColour(2), 0x000093u);
    EXPECT_EQ(rowColour(50), 0x000003u);
    // Blue drops by 3 a row: 153 - 3 = 150 (0x96) in row 1 down to 153 - 150 = 3 in row 50. The
    // formula would give 0 in row 51, so the gradient runs into the black without a jump.
    for (int y = 1; y <= 50; ++y) ASSERT_EQ(rowColour(y), static_cast<uint32_t>(153 - 3 * y));
    for (int y = 51; y < FRAME_HEIGHT; ++y) ASSERT_EQ(rowColour(y), 0u) << "row " << y;
}

TEST(DrawRasterBar, BlueRisesForSixteenRowsThenFallsAndStopsAtTheFrameEdge) {
    struct Case {
        int32_t step, top;
        int row;
        uint32_t level;
    };
    // With k counted from the bar's top, the level is (k + 1) * step for the first 16 rows and (31
    // - k) * step for the other 16. Step 14 at top 100 peaks in row 115 with 16 * 14 = 224, and
    // row 116 has 15 * 14 = 210. At top -10, frame row 0 is k = 10, so step 3 gives 33.
    const Case cases[] = {
        {14, 100, 100, 14}, {14, 100, 115, 224}, {14, 100, 116, 210},
        {14, 100, 130, 14}, {14, 100, 131, 0},   {1, 584, 584, 1},
        {1, 584, 599, 16},  {3, -10, 0, 33},     {3, -10, 21, 0},
    };
    for (const Case& c : cases) {
        fillFrame(SENTINEL);
        DrawRasterBar(c.step, c.top);
        EXPECT_EQ(rowColour(c.row), c.level) << "step " << c.step << " top " << c.top;
        // A bar is 32 rows high and clipped at both edges: top 584 leaves 600 - 584 = 16 rows, top
        // -10 leaves 22.
        int drawn = std::min(c.top + 32, FRAME_HEIGHT) - std::max(c.top, 0);
        EXPECT_EQ(changedPixels(), drawn * FRAME_WIDTH) << "top " << c.top;
    }
}

TEST(DrawRasterBars, AtPhaseZeroLaterBarsCoverEarlierOnes) {
    content::resetShellState();
    fillFrame(SENTINEL);
    DrawRasterBars();
    struct Case {
        int row;
        uint32_t colour;
    };
    // The last upper bar starts at row 458, peaks 15 rows later with 16 * 14 = 224 and ends with
    // its black row 489. Row 561 is the first one below the last lower bar, which covers rows 529
    // to 560.
    const Case cases[] = {
        {388, SENTINEL},             // above the first upper bar (i = 1 at row 389)
        {389, 2},        {402, 28},  // first upper bar, step 2, until the second covers it
        {458, 14},       {473, 224},      {474, 210},  // last upper bar, step 14, on top
        {489, 0},        {490, SENTINEL}, {528, SENTINEL},
        {529, 7},        {544, 112},  // last lower bar, step 7
        {561, 36},                    // i = 6's lower bar shows below i = 7's
        {599, 10},                    // i = 2's lower bar reaches the bottom row
    };
    for (const Case& c : cases) EXPECT_EQ(rowColour(c.row), c.colour) << "row " << c.row;
    for (int y = 0; y < 389; ++y) ASSERT_EQ(rowColour(y), SENTINEL) << "row " << y;
}

class StarFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        content::resetShellState();
        // Every star parked where it is neither drawn nor carried into view by a small step.
        for (IntroStar& s : starField().stars) s = {1.0, 100.0};
        fillFrame(SENTINEL);
    }
};

TEST_F(StarFieldTest, CoreAndRimOfEachLayerWithTheCornersLeftOut) {
    // One star from each layer of a hundred. The fractions show that positions are cut, not
    // rounded: 100.7 is drawn at column 100 and 60.9 at row 60.
    starField().stars[0] = {100.7, 50.2};
    starField().stars[100] = {200.0, 60.9};
    starField().stars[200] = {300.5, 70.0};
    DrawStars();
    struct Case {
        int x, y;
        uint32_t core, rim;
    };
    const Case cases[] = {{100, 50, 0x222222, 0x111111},
                          {200, 60, 0x444444, 0x222222},
                          {300, 70, 0x999999, 0x444444}};
    for (const Case& c : cases) {
        for (int dy = -1; dy <= 2; ++dy)
            for (int dx = -1; dx <= 2; ++dx) {
                // A star is a 4 by 4 block reaching one pixel up and left of its position and two
                // down and right. The middle four pixels are the core.
                bool inCore = dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1;
                bool corner = (dx == -1 || dx == 2) && (dy == -1 || dy == 2);
                uint32_t want = inCore ? c.core : corner ? SENTINEL : c.rim;
                EXPECT_EQ(pixel(c.x + dx, c.y + dy), want) << c.x << "," << dx << "," << dy;
            }
    }
    // Each star has 4 core and 8 rim pixels. The exact total also proves that the parked stars
    // drew nothing.
    EXPECT_EQ(changedPixels(), 3 * 12);
}

TEST_F(StarFieldTest, OnlyColumnsFiveTo795AreDrawnButEveryStarMoves) {
    content::shellState().introFrameStep = 10;
    struct Case {
        double x;
        bool drawn;
    };
    const Case cases[] = {
        {4.99, false}, {5.0, true}, {795.9, true}, {796.0, false}, {799.0, false}};
    for (const Case& c : cases) {
        // The stars are parked again for every case, because the draw before moved them: 1.0 + 6 =
        // 7 would bring the first layer into view.
        for (IntroStar& s : starField().stars) s = {1.0, 100.0};
        fillFrame(SENTINEL);
        starField().stars[0] = {c.x, 300.0};
        DrawStars();
        EXPECT_EQ(changedPixels(), c.drawn ? 12 : 0) << "x " << c.x;
        // Step 10 moves the first layer by 6 columns. A star passing 800 keeps the remainder:
        // 795.9 + 6 = 801.9 becomes 1.9, even though stars beyond column 795 are not drawn.
        double moved = c.x + 6 > 800 ? c.x + 6 - 800 : c.x + 6;
        EXPECT_DOUBLE_EQ(starField().stars[0].x, moved) << "x " << c.x;
    }
}

TEST_F(StarFieldTest, LayersMoveByTheirSpeedAndWrapPastColumn800) {
    content::shellState().introFrameStep = 10;
    starField().stars[0] = {100.0, 40.0};
    starField().stars[150] = {100.0, 40.0};
    starField().stars[299] = {790.0, 40.0};
    DrawStars();
    // The layers move 0.6, 1.2 and 1.8 columns per unit of step, so the last star goes from 790 to
    // 808 and wraps to 8.
    EXPECT_DOUBLE_EQ(starField().stars[0].x, 106.0);
    EXPECT_DOUBLE_EQ(starField().stars[150].x, 112.0);
    EXPECT_DOUBLE_EQ(starField().stars[299].x, 8.0);
    EXPECT_DOUBLE_EQ(starField().stars[299].y, 40.0);
    // Drawn again at its new place on the next frame.
    fillFrame(SENTINEL);
    content::shellState().introFrameStep = 0;
    DrawStars();
    EXPECT_EQ(pixel(8, 40), 0x999999u);
}

TEST(InitStars, SameLayoutFromTheSameGeneratorStateWithinTheField) {
    platform::seed(7);
    InitStars();
    // A copy, because the second InitStars call overwrites the shared field.
    StarField first = starField();
    platform::seed(7);
    InitStars();
    std::set<double> columns;
    for (int n = 0; n < STAR_COUNT; ++n) {
        const IntroStar& s = starField().stars[n];
        ASSERT_EQ(s.x, first.stars[n].x);
        ASSERT_EQ(s.y, first.stars[n].y);
        ASSERT_TRUE(s.x >= 0 && s.x < 800) << s.x;
        ASSERT_TRUE(s.y >= 22 && s.y < 492) << s.y;
        columns.insert(s.x);
    }
    // The set keeps equal columns once, so this fails if the stars bunch up in a few places.
    EXPECT_GT(columns.size(), 250u);
}

// A clock that moves on by a set amount at every reading, and a presenter that checks each
// presented frame is made of uniform bands.
double fakeSeconds = 0.0;
double fakeTick = 0.0;
int presented = 0;
// Set before NoiseTransition runs; recordBands divides by it, so it must not be zero.
int bandRows = 0;
// Gathers the result over all frames of a case, so it has to go back to true before the next one.
bool bandsUniform = true;
// Holds the count for the last presented frame only.
size_t bandColours = 0;

// Returns the time before adding the tick, so the first reading is the start value itself.
double fakeClock() {
    double t = fakeSeconds;
    fakeSeconds += fakeTick;
    return t;
}

// Ignores the pointer it is given and reads the shared frame through rowColour.
int recordBands(const uint32_t*) {
    ++presented;
    std::set<uint32_t> colours;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        uint32_t c = rowColour(y);
        // Compares the row with the first of its band: with bands of 10, row 27 is held against
        // row 20.
        bandsUniform = bandsUniform && c <= 0xFFFFFF && c == rowColour(y - y % bandRows);
        colours.insert(c);
    }
    bandColours = colours.size();
    return 1;
}

TEST(NoiseTransition, PresentsUniformBandsForHalfASecondAndAtLeastOnce) {
    struct Case {
        int32_t band;
        double tick;
        int passes;
    };
    // Clock readings: the start, then one after every pass.
    const Case cases[] = {{10, 0.2, 3}, {2, 0.2, 3}, {10, 0.1, 5}, {10, 2.0, 1}};
    setIntroPresenter(recordBands);
    setIntroClock(fakeClock);
    for (const Case& c : cases) {
        fakeSeconds = 0;
        fakeTick = c.tick;
        presented = 0;
        bandRows = c.band;
        bandsUniform = true;
        fillFrame(SENTINEL);
        NoiseTransition(c.band);
        EXPECT_EQ(presented, c.passes) << "band " << c.band << " tick " << c.tick;
        EXPECT_TRUE(bandsUniform) << "band " << c.band;
        // More than half of the bands must differ in colour: over 30 of 60 for bands of 10, over
        // 150 of 300 for bands of 2.
        EXPECT_GT(bandColours, static_cast<size_t>(600 / c.band / 2)) << "band " << c.band;
    }
    // The hooks outlive the test, so both fakes are taken out again.
    setIntroPresenter(nullptr);
    setIntroClock(nullptr);
}

}  // namespace
}  // namespace gfx
