/*
 * Checks the intro's lettering: the wave and gradient tables, the embossed title glyphs, and the
 * scroller with its wavy glyphs and their reflection. UpdateWaveTables works out the tables from
 * the phase in the shell state, and the glyph drawing reads them, so a test that changes the phase
 * has to update the tables before it draws or compares. Line and scroller drawing is checked by
 * building the expected frame from single glyph calls and comparing whole frames. A clock that
 * stands still until a test moves it makes the scroller's pauses exact.
 */
#include "gfx/intro_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "gfx/intro_effects.h"

namespace gfx {
namespace {

constexpr uint32_t SENTINEL = 0xABCDEF;

uint32_t pixel(int x, int y) {
    return framePixels()[y * FRAME_WIDTH + x];
}
void fillFrame(uint32_t colour) {
    std::fill(framePixels(), framePixels() + FRAME_WORDS, colour);
}
// A snapshot by value, so the frame can be refilled and drawn again before the two are compared.
std::vector<uint32_t> frameCopy() {
    return {framePixels(), framePixels() + FRAME_WORDS};
}
// The font is one strip of cells 32 columns wide, starting with the space, and this is the first
// column of a character's cell: 'A' is (65 - 32) * 32 = 1056. The space is 0. Characters below 32
// would give a negative column.
int glyphOf(char c) {
    return (c - 32) * 32;
}

uint32_t red(uint32_t w) {
    return w >> 16 & 0xFF;
}
uint32_t green(uint32_t w) {
    return w >> 8 & 0xFF;
}
uint32_t blue(uint32_t w) {
    return w & 0xFF;
}

double fakeSeconds = 0.0;
double fakeClock() {
    return fakeSeconds;
}

class IntroTextTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, because the tests only read the texts and the font. The store
    // is allocated before it is filled, and the texts are built after that.
    static void SetUpTestSuite() {
        content::allocateContentStore();
        content::fillContentStore();
        content::buildIssueTexts();
        PrepareScrollerFont();
    }
    void SetUp() override {
        content::resetShellState();
        resetScroller();
        setIntroClock(fakeClock);
        fakeSeconds = 100.0;
        // Comes after the shell state reset, so that every test starts with tables for the reset
        // phase and not for the one the last test left.
        UpdateWaveTables();
        fillFrame(SENTINEL);
    }
    void TearDown() override { setIntroClock(nullptr); }
};

TEST_F(IntroTextTest, WaveTopsStayInsideTheirBandsAtAnyPhase) {
    int lowTop = 1000, highTop = 0, lowReflection = 1000, highReflection = 0;
    for (int n = 0; n < 3000; ++n) {
        // A fractional step samples phases between whole numbers too, up to 2999 * 0.731 = 2192.
        content::shellState().introPhase = n * 0.731;
        UpdateWaveTables();
        const WaveTables& t = waveTables();
        for (int k = 0; k < WAVE_COLUMNS; ++k) {
            lowTop = std::min(lowTop, t.WaveTop[k]);
            highTop = std::max(highTop, t.WaveTop[k]);
            lowReflection = std::min(lowReflection, t.ReflectionTop[k]);
            highReflection = std::max(highReflection, t.ReflectionTop[k]);
        }
        // Columns 1 and 2, 3 and 4 and so on share one height, so the wave moves in steps two
        // pixels wide. Column 0 stands alone.
        for (int k = 1; k < WAVE_COLUMNS - 1; k += 2)
            ASSERT_EQ(t.WaveTop[k], t.WaveTop[k + 1]) << "columns " << k << " and " << k + 1;
    }
    // Both bands lie evenly about the centre lines: 310 - 173 to 310 + 173 for the text and 592 -
    // 78 to 592 + 78 for the reflection. A reflection top of 670 is below the frame's last row, so
    // drawing has to cope with tops outside the frame.
    EXPECT_GE(lowTop, 137);
    EXPECT_LE(highTop, 483);
    EXPECT_GE(lowReflection, 514);
    EXPECT_LE(highReflection, 670);
    // The wave really swings across most of its band.
    EXPECT_LT(lowTop, 160);
    EXPECT_GT(highTop, 460);
}

TEST_F(IntroTextTest, WaveAtPhaseZeroStartsOnTheCentreLines) {
    EXPECT_EQ(waveTables().WaveTop[0], 310);
    EXPECT_EQ(waveTables().ReflectionTop[0], 592);
}

TEST_F(IntroTextTest, TitleGradientMovesWithThePhaseAndTheFaceGradientDoesNot) {
    // A copy, since the next update rewrites the shared tables; atTen can stay a reference because
    // nothing updates them after it.
    WaveTables atZero = waveTables();
    content::shellState().introPhase = 10;
    UpdateWaveTables();
    const WaveTables& atTen = waveTables();
    int titleMoved = 0;
    for (int k = 0; k < GRADIENT_TABLE_ROWS; ++k) {
        ASSERT_EQ(atTen.FaceGradient[k], atZero.FaceGradient[k]) << "row " << k;
        ASSERT_EQ(atTen.ReflectionGradient[k], atZero.ReflectionGradient[k]) << "row " << k;
        // At phase 10, row k holds what row k + 10 held at phase 0. The last ten rows have no such
        // partner and are left out.
        if (k + 10 < GRADIENT_TABLE_ROWS) {
            ASSERT_EQ(atTen.TitleGradient[k], atZero.TitleGradient[k + 10]) << "row " << k;
        }
        titleMoved += atTen.TitleGradient[k] != atZero.TitleGradient[k];
    }
    // Guards against a flat gradient, which would pass the shift check without moving.
    EXPECT_GT(titleMoved, 500);
}

TEST_F(IntroTextTest, ReflectionFadesFromRow522AndIsBlackFromRow588) {
    const uint32_t* g = waveTables().ReflectionGradient;
    struct Case {
        int row;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, 87u << 16 | 64u << 8 | 148},     // full strength
        {521, 51u << 16 | 114u << 8 | 134},  // last row at full strength
        {522, 50u << 16 | 114u << 8 | 131},  // 0.985 of full strength
    };
    for (const Case& c : cases) EXPECT_EQ(g[c.row], c.colour) << "row " << c.row;
    for (int k = 0; k <= 521; ++k) {
        ASSERT_TRUE(red(g[k]) >= 50 && red(g[k]) <= 150) << "row " << k;
        ASSERT_TRUE(blue(g[k]) >= 50 && blue(g[k]) <= 150) << "row " << k;
    }
    // Green must not rise from row to row during the fade. Equal neighbours are allowed, as
    // whole-number levels can repeat.
    for (int k = 523; k < 588; ++k) ASSERT_LE(green(g[k]), green(g[k - 1])) << "row " << k;
    // The last row of the fade still has some light, which pins the start of the black to row 588
    // exactly.
    EXPECT_NE(g[587], 0u);
    for (int k = 588; k < GRADIENT_TABLE_ROWS; ++k) ASSERT_EQ(g[k], 0u) << "row " << k;
}

TEST_F(IntroTextTest, TitleGlyphIsEmbossedWithTheFaceOnTopAndStaysInItsBox) {
    const int g = glyphOf('W'), x = 300, y = 200;
    DrawTitleGlyph(g, x, y);
    const ScrollerFont& font = scrollerFont();
    int faces = 0;
    for (int r = 0; r < 32; ++r)
        for (int j = 0; j < 32; ++j)
            if (scrollerPixelSet(font, g + j, r)) {
                // The gradient is looked up by screen row, not by glyph row, so a title's colours
                // depend on its height in the frame.
                ASSERT_EQ(pixel(x + j, y + r), waveTables().TitleGradient[y + r]);
                ++faces;
            }
    // Makes sure the loop compared real pixels; an empty glyph would pass it unseen.
    ASSERT_GT(faces, 50);
    // Highlight up-left, shadow down-right, where the face does not cover them.
    bool highlight = false, shadow = false;
    for (int yy = 0; yy < FRAME_HEIGHT; ++yy)
        for (int xx = 0; xx < FRAME_WIDTH; ++xx) {
            uint32_t w = pixel(xx, yy);
            if (w == SENTINEL) continue;
            // The box is one pixel larger than the 32 by 32 cell on each side, columns 299 to 332
            // here, to leave room for the highlight and the shadow.
            ASSERT_TRUE(xx >= x - 1 && xx <= x + 32 && yy >= y - 1 && yy <= y + 32)
                << xx << "," << yy;
            highlight = highlight || w == 0xFFFFFF;
            shadow = shadow || w == 0x444444;
        }
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(shadow);
}

TEST_F(IntroTextTest, TitleGlyphLeavesOutColumnZeroAndNeverWrapsAcrossRows) {
    struct Case {
        int x;
        int column;                     // an edge column the glyph reaches
        std::vector<uint32_t> allowed;  // all it may hold there
        int otherEdge;                  // the column a write past the edge would wrap to
    };
    // At x = -16 column 0 is glyph column 16, left out: only column 1's highlight lands there.
    // At x = 784 column 799 is drawn, but its shadow has no column 800 to go to.
    const Case cases[] = {{-16, 0, {SENTINEL, 0xFFFFFF}, 799}, {784, 800, {}, 0}};
    for (const Case& c : cases) {
        fillFrame(SENTINEL);
        DrawTitleGlyph(glyphOf('M'), c.x, 200);
        for (int y = 190; y < 240; ++y) {
            // Column 800 is outside the frame and cannot be read, so the right-hand case only
            // checks the opposite edge.
            if (c.column < FRAME_WIDTH) {
                uint32_t w = pixel(c.column, y);
                EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), w) != c.allowed.end())
                    << "x " << c.x << " row " << y << " holds " << std::hex << w;
            }
            // Rows follow each other in memory, so a write to column 800 would land in column 0 of
            // the next row, and one to column -1 in column 799 of the row before.
            EXPECT_EQ(pixel(c.otherEdge, y), SENTINEL) << "x " << c.x << " row " << y;
        }
        // The checks above would also pass if nothing were drawn, so some pixel must have changed.
        EXPECT_NE(frameCopy(), std::vector<uint32_t>(FRAME_WORDS, SENTINEL)) << "x " << c.x;
    }
}

TEST_F(IntroTextTest, TitleLineIsCentredAndDrawsCapitalsSkippingCharactersWithoutGlyphs) {
    struct Case {
        std::string line;
        std::string glyphs;  // the characters actually drawn, in order
        int firstColumn;
    };
    // The line is centred on its full length, skipped characters included, but the drawn glyphs
    // stand side by side: "A[B~C" starts at 400 - 5 * 16 = 320 and puts A, B and C at 320, 352 and
    // 384. Small letters are drawn as capitals.
    const Case cases[] = {
        {"ISSUE 17 OF THE MAGAZIN", "ISSUE 17 OF THE MAGAZIN", 32},  // 23 characters
        {"Released on", "RELEASED ON", 400 - 11 * 16},
        {"A[B~C", "ABC", 400 - 5 * 16},
        {"Z{z}", "ZZ", 400 - 4 * 16},
    };
    for (const Case& c : cases) {
        fillFrame(SENTINEL);
        int x = c.firstColumn;
        for (char ch : c.glyphs) {
            DrawTitleGlyph(glyphOf(ch), x, 126);
            x += 32;
        }
        std::vector<uint32_t> expected = frameCopy();
        fillFrame(SENTINEL);
        DrawTitleLine(c.line, 126);
        EXPECT_TRUE(frameCopy() == expected) << c.line;
    }
    fillFrame(SENTINEL);
    // An empty line must leave the frame untouched.
    DrawTitleLine("", 93);
    EXPECT_TRUE(frameCopy() == std::vector<uint32_t>(FRAME_WORDS, SENTINEL));
}

TEST_F(IntroTextTest, WaveGlyphBendsWithTheWaveAndReflectsUpsideDown) {
    content::shellState().introPhase = 37;
    UpdateWaveTables();
    const WaveTables& t = waveTables();
    const ScrollerFont& font = scrollerFont();
    const int g = glyphOf('H'), x = 400;
    DrawWaveGlyph(g, x);
    int faces = 0;
    for (int j = 0; j < 32; ++j)
        for (int r = 0; r < 32; ++r) {
            if (scrollerPixelSet(font, g + j, r)) {
                // Each column takes its own top from the table, and the colour goes by screen row,
                // so the gradient stays in place while the letters move through it.
                ASSERT_EQ(pixel(x + j, t.WaveTop[x + j] + r), t.FaceGradient[t.WaveTop[x + j] + r]);
                ++faces;
            }
            // The reflection has its own wave, and glyph row 31 - r is drawn at r rows below its
            // top, which turns the letter over. The upright glyph ends at 483 + 31 = 514 at the
            // lowest, plus one row of shadow.
            int yb = t.ReflectionTop[x + j];
            // The reflection's own place, below anything the upright glyph can reach.
            if (yb + r > 520 && yb + r < 598 && scrollerPixelSet(font, g + j, 31 - r)) {
                ASSERT_EQ(pixel(x + j, yb + r), t.ReflectionGradient[yb + r]);
            }
        }
    EXPECT_GT(faces, 50);
}

TEST_F(IntroTextTest, WaveGlyphSkipsColumnZeroAnd799) {
    struct Case {
        int x;
        int column;
        uint32_t allowed;  // besides the untouched sentinel
        int otherEdge;
    };
    // Column 0 only catches column 1's highlight, column 799 only column 798's shadow; nothing
    // wraps to the frame's other edge. Rows above 513 are the upright glyph's alone.
    const Case cases[] = {{-16, 0, 0xFFFFFF, 799}, {784, 799, 0x444444, 0}};
    for (const Case& c : cases) {
        fillFrame(SENTINEL);
        DrawWaveGlyph(glyphOf('M'), c.x);
        for (int y = 0; y < 513; ++y) {
            uint32_t w = pixel(c.column, y);
            EXPECT_TRUE(w == SENTINEL || w == c.allowed) << "x " << c.x << " row " << y;
        }
        // The opposite edge is checked over the full height, so a wrapped write from the
        // reflection would show as well.
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            ASSERT_EQ(pixel(c.otherEdge, y), SENTINEL) << "x " << c.x << " row " << y;
        EXPECT_NE(frameCopy(), std::vector<uint32_t>(FRAME_WORDS, SENTINEL)) << "x " << c.x;
    }
}

TEST_F(IntroTextTest, ScrollerTextShowsThePauseMarkerBlankAndSkipsUnknownCharacters) {
    struct Case {
        std::string text;
        std::vector<int> glyphs;
    };
    // The marker 'a' takes up a cell but is drawn as the blank glyph 0, while '[' and '~' take no
    // room: in "b[c" the C follows directly, 32 pixels after the B.
    const Case cases[] = {
        {"aB", {0, glyphOf('B')}},
        {"b[c", {glyphOf('B'), glyphOf('C')}},
        {"A~ ", {glyphOf('A'), 0}},
    };
    for (const Case& c : cases) {
        fillFrame(SENTINEL);
        // Starts left of the frame, as the scroller does whenever its first character is partly
        // gone.
        int x = -7;
        for (int g : c.glyphs) {
            DrawWaveGlyph(g, x);
            x += 32;
        }
        std::vector<uint32_t> expected = frameCopy();
        fillFrame(SENTINEL);
        DrawScrollerText(c.text, -7);
        EXPECT_TRUE(frameCopy() == expected) << c.text;
    }
}

TEST_F(IntroTextTest, ScrollerStepIsLimitedToFivePixelsAndWaitsForThePause) {
    struct Case {
        double frameStep, pauseUntil, offsetAfter;
    };
    // The clock stands at 100.0. The text moves only when the clock is later than the end of the
    // pause, so a pause until 100.0 still holds it and one until 99.9 does not.
    const Case cases[] = {
        {10.0, 0.0, -5.0},                     // a slow frame still moves only 5 pixels
        {2.5, 0.0, -2.5},  {4.0, 100.0, 0.0},  // the clock at the pause's end: still standing
        {4.0, 100.5, 0.0}, {4.0, 99.9, -4.0},
    };
    for (const Case& c : cases) {
        resetScroller();
        content::shellState().introFrameStep = c.frameStep;
        setScrollPauseUntil(c.pauseUntil);
        DrawScroller();
        EXPECT_DOUBLE_EQ(scrollerState().ScrollOffset, c.offsetAfter)
            << "step " << c.frameStep << " pause " << c.pauseUntil;
        EXPECT_EQ(scrollerState().ScrollIndex, 1);
    }
}

TEST_F(IntroTextTest, PauseMarkerHoldsTheTextForFourSeconds) {
    const std::string& text = content::issueTexts().introScroller;
    size_t marker = text.find('a');
    ASSERT_NE(marker, std::string::npos);
    ScrollerState& s = scrollerState();
    // The find result counts from 0 and ScrollIndex from 1, so the same number names the character
    // before the marker.
    s.ScrollIndex = static_cast<int32_t>(marker);  // the marker is the next character, 1-based
    s.ScrollOffset = -31.0;
    content::shellState().introFrameStep = 4.0;
    DrawScroller();
    EXPECT_EQ(s.ScrollIndex, static_cast<int32_t>(marker) + 1);
    // -31 - 4 = -35 is past -32, so the marker takes the lead and the offset gains one cell: -35 +
    // 32 = -3. That same call sets the pause to 100 + 4 = 104 seconds.
    EXPECT_DOUBLE_EQ(s.ScrollOffset, -3.0);
    EXPECT_DOUBLE_EQ(s.ScrollPauseUntil, 104.0);
    for (double at : {101.0, 103.99, 104.0}) {
        fakeSeconds = at;
        DrawScroller();
        EXPECT_DOUBLE_EQ(s.ScrollOffset, -3.0) << "at " << at;
    }
    fakeSeconds = 104.01;
    DrawScroller();
    // Once the clock is past 104 the text goes on from where it stood: -3 - 4 = -7.
    EXPECT_DOUBLE_EQ(s.ScrollOffset, -7.0);
}

TEST_F(IntroTextTest, ScrollerMovesOnOneCharacterAtATimeAndStartsOverAfterTheLast) {
    const std::string& text = content::issueTexts().introScroller;
    ASSERT_NE(text.back(), 'a');
    const int32_t length = static_cast<int32_t>(text.size());
    struct Case {
        int32_t index;
        double offset;
        int32_t indexAfter;
        double offsetAfter;
    };
    // The offset loses 5, and below -32 it gains 32 while the index moves on: -28 - 5 = -33
    // becomes -1. At the last character -30 - 5 = -35 becomes -3 and the index returns to 1.
    const Case cases[] = {
        {5, -27.0, 5, -32.0},      // exactly -32 is not yet past
        {5, -28.0, 6, -1.0},       // past -32: the next character leads
        {length, -30.0, 1, -3.0},  // past the end: back to the first in the same frame
    };
    content::shellState().introFrameStep = 5.0;
    for (const Case& c : cases) {
        resetScroller();
        scrollerState().ScrollIndex = c.index;
        scrollerState().ScrollOffset = c.offset;
        DrawScroller();
        EXPECT_EQ(scrollerState().ScrollIndex, c.indexAfter) << "index " << c.index;
        EXPECT_DOUBLE_EQ(scrollerState().ScrollOffset, c.offsetAfter) << "index " << c.index;
    }
}

TEST_F(IntroTextTest, ScrollerDrawsTheTwentyEightCharactersFromItsIndex) {
    const std::string& text = content::issueTexts().introScroller;
    // Only 11 characters are left from here, fewer than the 28 the scroller can show, so it must
    // stop at the end of the text and not wrap within the frame.
    const int32_t index = static_cast<int32_t>(text.size()) - 10;
    scrollerState().ScrollIndex = index;
    scrollerState().ScrollOffset = -12.5;
    DrawScroller();
    std::vector<uint32_t> drawn = frameCopy();
    fillFrame(SENTINEL);
    // The offset -12.5 is drawn at column -13, where a plain cast to int would give -12. The index
    // counts from 1, hence index - 1.
    DrawScrollerText(std::string_view(text).substr(index - 1), -13);
    EXPECT_TRUE(frameCopy() == drawn);

    resetScroller();
    fillFrame(SENTINEL);
    scrollerState().ScrollIndex = 40;
    DrawScroller();
    drawn = frameCopy();
    fillFrame(SENTINEL);
    // 28 cells span 896 pixels, enough to fill the 800 columns even when the first cell has moved
    // out completely.
    DrawScrollerText(std::string_view(text).substr(39, 28), 0);
    EXPECT_TRUE(frameCopy() == drawn);
}

}  // namespace
}  // namespace gfx
