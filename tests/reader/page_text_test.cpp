// Page decoding and text drawing: small pages written into the content store, decoded, drawn over
// a frame filled with a marker colour, and read back pixel by pixel.
#include "reader/page_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/frame.h"
#include "platform/keys.h"
#include "reader/font_tables.h"
#include "reader/scrolling.h"

namespace reader {
namespace {

// A pixel drawn in exactly this colour would count as untouched.
constexpr uint32_t BACKDROP = 0x123456;  // what the skin would be: untouched pixels keep it
constexpr int PAGE = 7;
constexpr int FULL_BLOCK = 219;  // ink in every pixel of the cell, in both faces

// The defaults describe a plain line: colour 1 and face 1 in all 80 columns, and the rule text
// "0", which lets the row be drawn opaque.
struct Line {
    std::string text;
    std::string colours = std::string(80, '1');
    std::string faces = std::string(80, '1');
    std::string rule = "0";
};

Line endMarker() {
    return {"<END>"};
}

uint32_t rgb(int r, int g, int b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t pixel(int x, int y) {
    return gfx::framePixels()[y * gfx::FRAME_WIDTH + x];
}

// Face 1 starts at row 0 of the font sheet and the other face at row 14. Glyphs are 9 columns wide
// after one leading column, so the left edge of 'A' (65) is column 33 * 9 + 1 = 298.
int level(int code, int face, int j, int i) {
    int row = (face == 1 ? 0 : 14) + i;
    return fontTable().levels[row * FONT_WIDTH + (code - 32) * 9 + 1 + j];
}

uint32_t shade(int lv, int colour) {
    return shadeTable().pixels[lv * SHADE_COLOURS + colour];
}

// Cell (column c, visible row i) at pixel offset 0.
int cellX(int c) {
    // Text starts in column 1, at x = 32, and column 80 covers x = 743 to 751.
    return 23 + 9 * c;
}
int cellY(int i) {
    // Row 1 covers y = 187 to 198 and row 32 covers 559 to 570, so both cross an edge of the
    // window, which shows 193 to 569 under skin 1.
    return 175 + 12 * i;
}

class PageText : public ::testing::Test {
public:
    // The store and the tables are shared by all tests of the suite, so page text written by one
    // test is still there for the next.
    static void SetUpTestSuite() {
        content::allocateContentStore();
        buildShadeTable();
    }

protected:
    void SetUp() override {
        clearFrame();
        // The clip's last row depends on the skin and the animated rule's colours on the phase, so
        // both start from fixed values.
        gfx::setActiveSkin(1);
        content::shellState().readerPhase = 0;
    }

    static void clearFrame() {
        std::fill(gfx::framePixels(), gfx::framePixels() + gfx::FRAME_WORDS, BACKDROP);
    }

    // Writes the lines into page column `page` (every other row empty) and decodes it.
    static void showPage(const std::vector<Line>& lines, int page = PAGE) {
        content::ContentStore& s = content::contentStore();
        for (int r = 0; r < content::CONTENT_ROWS; ++r) {
            // Rows past the given lines are overwritten with empty strings, rule text included, so
            // nothing of an earlier test's page survives in this column.
            const Line line = r < static_cast<int>(lines.size()) ? lines[r] : Line{"", "", "", ""};
            s.lineText[r][page] = line.text;
            s.lineColours[r][page] = line.colours;
            s.lineFaces[r][page] = line.faces;
            s.lineRule[r][page] = line.rule;
        }
        // Drawing works from the decoded grid, not from the store, so a test that edits the store
        // after this must call decodePage again.
        decodePage(page);
    }

    static void drawPage(int top = 0, int offset = 0) {
        // The drawing calls take only the top line; they read the pixel offset from the scrolling
        // state, so it has to be set first.
        setPixelOffset(offset);
        drawPageRules(top);
        drawPageText(top);
    }

    // Pixels of the cell at (x, y) differing from the backdrop, inside the frame.
    static int touched(int x, int y) {
        // Black counts as touched, because it differs from the backdrop. Pixels outside the 800 by
        // 600 frame are passed over, so cells hanging over an edge can be measured too.
        int n = 0;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j)
                if (x + j >= 0 && x + j < 800 && y + i >= 0 && y + i < 600)
                    n += pixel(x + j, y + i) != BACKDROP;
        return n;
    }

    // Opaque: every pixel inside the window's rows is the glyph's shade, black where the glyph
    // has no ink; rows above or below the window keep the backdrop.
    static void expectOpaqueCell(int code, int face, int colour, int x, int y) {
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j) {
                // These limits are those of skin 1; skin 2 shows one row more. For visible row 1
                // at offset 0, y = 187, the first six pixel rows must keep the backdrop and the
                // last six must be painted.
                bool inWindow = y + i >= 193 && y + i <= 569;
                ASSERT_EQ(pixel(x + j, y + i),
                          inWindow ? shade(level(code, face, j, i), colour) : BACKDROP)
                    << "code " << code << " pixel " << j << "," << i;
            }
    }

    // Transparent: the glyph's ink in its shade, the backdrop everywhere else.
    static void expectClippedCell(int code, int face, int colour, int x, int y) {
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j) {
                // Level 0 means no ink. No window limits are applied here, so the cell passed in
                // must lie wholly inside the clip.
                int lv = level(code, face, j, i);
                ASSERT_EQ(pixel(x + j, y + i), lv ? shade(lv, colour) : BACKDROP)
                    << "code " << code << " pixel " << j << "," << i;
            }
    }
};

// ---------------------------------------------------------------------------------------------
// Decoding

TEST_F(PageText, LineCountIsTheRowOfTheLastEndMarker) {
    struct Case {
        const char* name;
        std::vector<int> markerRows;
        const char* markerText;
        int want;
    };
    // The marker has to match in case and in full, but text may follow it. Rows 0 to 4999 are
    // read, and 4999 is also the count when none of them holds a marker, so that result alone does
    // not tell the two apart.
    const Case cases[] = {
        {"marker at row 3", {3}, "<END>", 3},
        {"marker text continues", {5}, "<END> of page", 5},
        {"marker cut short", {5}, "<END", 4999},
        {"lower case", {5}, "<end>", 4999},
        {"no marker", {}, "", 4999},
        {"marker on the first row", {0}, "<END>", 0},
        {"a later marker wins", {3, 9}, "<END>", 9},
        {"marker on the last decoded row", {4999}, "<END>", 4999},
        {"row 5000 is not read", {5000}, "<END>", 4999},
    };
    for (const Case& c : cases) {
        // Clears the markers the previous case left in the store.
        showPage({});
        for (int row : c.markerRows) content::contentStore().lineText[row][PAGE] = c.markerText;
        decodePage(PAGE);
        EXPECT_EQ(lineCount(), c.want) << c.name;
    }
}

TEST_F(PageText, DecodeScrollsToTheTop) {
    showPage({{"a"}, {"b"}, endMarker()});
    // Both positions are moved away from 0, so the zeros below can only come from decoding.
    setTopLine(40);
    setPixelOffset(9);
    decodePage(PAGE);
    EXPECT_EQ(topLine(), 0);
    EXPECT_EQ(pixelOffset(), 0);
}

TEST_F(PageText, CellsTakeColourAndFaceCharactersColumnByColumn) {
    // Column k takes character k of each of the three strings; column 0 is always empty.
    Line line{std::string(80, 'x') + "y", "19AVW a", "1203x"};
    // In the colour string '9' gives 9, 'A' gives 10 and 'V' gives 31; characters outside that
    // alphabet, and columns past the string's end, fall back to colour 1. Faces fall back to 0,
    // which is not painted.
    showPage({line, endMarker()});
    const PageGrid& g = pageGrid();
    EXPECT_EQ(g.glyphs[0][0], 0);
    EXPECT_EQ(g.colours[0][0], 1);
    EXPECT_EQ(g.faces[0][0], 0);
    const int colours[] = {1, 9, 10, 31, 1, 1, 1, 1, 1};  // "W", space, "a", missing: colour 1
    const int faces[] = {1, 2, 0, 3, 0, 0};               // "x" and missing: 0
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(g.colours[0][k], colours[k - 1]) << "column " << k;
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(g.faces[0][k], faces[k - 1]) << "column " << k;
    EXPECT_EQ(g.glyphs[0][80], 'x') << "the 81st character has no column";
}

TEST_F(PageText, IssuePagesDecodeToTheirMarkerWithEveryCharacterInItsColumn) {
    content::fillContentStore();
    const content::ContentStore& s = content::contentStore();
    for (int page = 1; page <= 20; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        decodePage(page);
        // A page without a marker would decode to 4999 lines, so a smaller count proves that one
        // was found.
        ASSERT_LT(lineCount(), 4999) << "every page has its end marker";
        EXPECT_EQ(s.lineText[lineCount()][page].substr(0, 5), "<END>");
        for (int line = 0; line < lineCount(); ++line) {
            const std::string& text = s.lineText[line][page];
            ASSERT_LE(text.size(), 80u) << "line " << line;
            for (int k = 1; k <= 80; ++k) {
                // The cast keeps codes above 127 positive where char is signed, as the grid stores
                // them in unsigned bytes.
                int want = k <= static_cast<int>(text.size()) ? uint8_t(text[k - 1]) : 0;
                ASSERT_EQ(pageGrid().glyphs[line][k], want) << "line " << line << " column " << k;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(PageText, OnlyPrintableCharactersInDrawableFacesArePainted) {
    // Visible row 2 of a plain line is drawn opaque: a cell is either wholly painted or untouched.
    Line line{
        "A B\x01"
        "C\x1f"
        "DEFGH",
        "1111111V5a"};
    // Column 8 (E) gets face 0 and column 9 (F) face 3, both with valid colours, so only the face
    // keeps them from being painted. The text literal above is split after \x01 and \x1f because a
    // hex escape would otherwise take in the following C or D as another digit.
    line.faces = "11111110312";
    showPage({{}, {}, line, endMarker()});
    drawPage();
    int y = cellY(2);
    struct Case {
        int column, code, face, colour;  // code 0: the cell stays untouched
    };
    const Case cases[] = {
        {1, 'A', 1, 1},  {2, 0, 0, 0},                  // space
        {3, 'B', 1, 1},  {4, 0, 0, 0},                  // control code 1
        {5, 'C', 1, 1},  {6, 0, 0, 0},                  // control code 31
        {7, 'D', 1, 1},  {8, 0, 0, 0},                  // face 0
        {9, 0, 0, 0},                                   // face 3
        {10, 'G', 1, 1},                                // colour "a" outside the alphabet
        {11, 'H', 2, 1},                                // alternate face
        {12, 0, 0, 0},   {40, 0, 0, 0}, {80, 0, 0, 0},  // past the line's end
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        if (c.code == 0)
            EXPECT_EQ(touched(cellX(c.column), y), 0);
        else
            expectOpaqueCell(c.code, c.face, c.colour, cellX(c.column), y);
    }
}

TEST_F(PageText, ColourThirtyOneDrawsBlack) {
    // Row 1 opaque, row 0 transparent (visible at offset 12).
    Line line{std::string(3, char(FULL_BLOCK)), "VVV"};
    // 'V' is colour 31. It paints black over the backdrop, unlike a cell that is skipped, which
    // would leave the backdrop showing.
    showPage({line, line, endMarker()});
    drawPage(0, 12);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 27; ++j) {
            EXPECT_EQ(pixel(cellX(1) + j, cellY(1) + 12 + i), 0u);
            // At offset 12 row 0 starts at y = 187, so its first six pixel rows lie above the
            // window and are not checked.
            if (cellY(0) + 12 + i >= 193) {
                EXPECT_EQ(pixel(cellX(1) + j, cellY(0) + 12 + i), 0u);
            }
        }
}

TEST_F(PageText, EdgeRowsAndRuledRowsAreTransparent) {
    // The same plain line everywhere, except where the rule text is not exactly "0".
    std::vector<Line> lines(40, Line{"A"});
    // None of these texts draws a rule, yet each makes its row transparent: the row is opaque only
    // for the exact text "0", not for any text that reads as zero.
    for (int line : {5, 6, 7}) lines[line].rule = line == 5 ? "00" : line == 6 ? "" : "9";
    lines.push_back(endMarker());
    showPage(lines);
    drawPage();
    struct Case {
        int row;
        bool opaque;
    };
    // Row 31 covers y = 547 to 558, wholly inside the window, and is still transparent, so the
    // choice goes by row number and not by whether the cell is cut.
    const Case cases[] = {{1, true},  {2, true},  {30, true}, {31, false},
                          {5, false}, {6, false}, {7, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("visible row " + std::to_string(c.row));
        if (c.opaque)
            expectOpaqueCell('A', 1, 1, cellX(1), cellY(c.row));
        else
            expectClippedCell('A', 1, 1, cellX(1), cellY(c.row));
    }
    // Row 32 reaches past the window: transparent and cut at the last row of the clip.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(pixel(cellX(1) + j, 570), BACKDROP);
    // Row 32 starts at y = 559, so y = 569 shows glyph row 10. Where 'A' has no ink there the
    // backdrop must remain; an opaque row would have painted it black.
    for (int j = 0; j < 9; ++j)
        if (level('A', 1, j, 10) == 0) {
            EXPECT_EQ(pixel(cellX(1) + j, 569), BACKDROP);
        }
}

TEST_F(PageText, ALongLineShowsEightyCharacters) {
    showPage({{}, {}, {std::string(81, char(FULL_BLOCK))}, endMarker()});
    drawPage();
    expectOpaqueCell(FULL_BLOCK, 1, 1, cellX(80), cellY(2));
    EXPECT_EQ(touched(cellX(81), cellY(2)), 0);
}

TEST_F(PageText, AShortPageAfterALongOneShowsNothingBelowItsEnd) {
    std::vector<Line> longPage(
        200, Line{std::string(80, 'X'), std::string(80, 'B'), std::string(80, '2'), "1"});
    // The long page differs from the short one in glyph, colour, face and rule, so any of these
    // left over in the grid would show up below the short page's end.
    longPage.push_back(endMarker());
    showPage(longPage, 3);
    showPage({{}, {"ab"}, {"cd"}, endMarker()}, 4);
    drawPage();
    expectOpaqueCell('c', 1, 1, cellX(1), cellY(2));
    for (int y = cellY(3); y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(pixel(x, y), BACKDROP) << x << "," << y;
}

TEST_F(PageText, AnOverriddenMarkerRowShowsNothing) {
    showPage({{},
              {},
              {std::string(80, 'Q'), std::string(80, '1'), std::string(80, '1'), "2"},
              endMarker()},
             3);
    // The marker in row 2 loses to the later one in row 4, so row 2 now lies inside the page. It
    // must still draw blank, showing neither the marker's letters nor the Q that page 3 had in
    // that row.
    showPage({{}, {}, endMarker(), {}, endMarker()}, 4);
    ASSERT_EQ(lineCount(), 4);
    drawPage();
    for (int y = cellY(2) - 1; y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(pixel(x, y), BACKDROP) << x << "," << y;
}

TEST_F(PageText, FirstVisibleRowShowsOnlyBelowTheWindowTop) {
    struct Case {
        int offset, rowsShown;
    };
    // Row 0 ends at y = 186 + offset and the window starts at 193, so offset - 6 pixel rows show:
    // none at offset 6, one at 7, six at 12.
    const Case cases[] = {{0, 0}, {5, 0}, {6, 0}, {7, 1}, {10, 4}, {12, 6}};
    showPage({{std::string(80, char(FULL_BLOCK))}, {}, {}, endMarker()});
    for (const Case& c : cases) {
        clearFrame();
        drawPage(0, c.offset);
        int shown = 0;
        // x = 400 falls in column 41, where the full block has ink in each pixel row, so the count
        // is exactly the number of rows drawn.
        for (int y = 0; y < 600; ++y) shown += pixel(400, y) != BACKDROP;
        EXPECT_EQ(shown, c.rowsShown) << "offset " << c.offset;
        for (int y = 0; y < 193; ++y) ASSERT_EQ(pixel(400, y), BACKDROP) << "offset " << c.offset;
    }
}

TEST_F(PageText, LastRowOfTheClipDependsOnTheSkin) {
    std::vector<Line> lines(40, Line{std::string(80, char(FULL_BLOCK))});
    lines.push_back(endMarker());
    showPage(lines);
    for (int skin : {1, 2}) {
        clearFrame();
        gfx::setActiveSkin(skin);
        // At offset 0 row 32 ends at y = 570, just far enough to tell the clips apart: skin 1 cuts
        // that last row and skin 2 shows it.
        drawPage();
        EXPECT_NE(pixel(400, 569), BACKDROP) << "skin " << skin;
        EXPECT_EQ(pixel(400, 570) != BACKDROP, skin == 2) << "skin " << skin;
        EXPECT_EQ(pixel(400, 571), BACKDROP) << "skin " << skin;
    }
}

TEST_F(PageText, LinesOutsideThePageAreNotDrawn) {
    showPage({{}, {"A"}, endMarker()});
    drawPage(-5);
    expectOpaqueCell('A', 1, 1, cellX(1), cellY(6));
    for (int y = 0; y < cellY(6); ++y) ASSERT_EQ(pixel(cellX(1), y), BACKDROP);

    showPage({});  // no marker: 4999 lines, the last one 4998
    for (int row : {4998, 4999, 5000}) {
        // The page's rule texts are empty, so these rows are transparent and the checks below
        // count ink instead of comparing whole cells.
        content::contentStore().lineText[row][PAGE] = "Z";
        content::contentStore().lineFaces[row][PAGE] = "1";
    }
    decodePage(PAGE);
    clearFrame();
    drawPage(4966);
    EXPECT_GT(touched(cellX(1), cellY(32)), 0) << "line 4998 in the last visible row";
    clearFrame();
    drawPage(4990);
    EXPECT_GT(touched(cellX(1), cellY(8)), 0) << "line 4998";
    EXPECT_EQ(touched(cellX(1), cellY(9)), 0) << "line 4999";
    EXPECT_EQ(touched(cellX(1), cellY(10)), 0) << "line 5000";
}

// ---------------------------------------------------------------------------------------------
// Rules

TEST_F(PageText, RuleTextIsReadAsARoundedStyleNumber) {
    struct Case {
        const char* rule;
        uint32_t bright;  // BACKDROP: no rule
    };
    // The number is read from the front of the text and stops at the first character that does not
    // fit, so "7abc" is 7 and "1e5" is 1, while a leading plus sign gives no rule. Rounding comes
    // after reading: "2.51" becomes 3, and "8.6" becomes 9, which is no style.
    const Case cases[] = {
        {"0", BACKDROP},         {"1", rgb(255, 255, 255)},
        {"2", rgb(255, 0, 0)},   {"3", rgb(0, 255, 0)},
        {"4", rgb(0, 0, 255)},   {"5", rgb(255, 255, 0)},
        {"6", rgb(0, 255, 255)}, {"7", rgb(255, 0, 255)},
        {"2.6", rgb(0, 255, 0)}, {"2.5", rgb(255, 0, 0)},  // halves go to the even neighbour
        {"3.5", rgb(0, 0, 255)}, {"7abc", rgb(255, 0, 255)},
        {"9", BACKDROP},         {"-1", BACKDROP},
        {"", BACKDROP},          {"x", BACKDROP},
        {".6", rgb(255, 255, 255)}, {".5", BACKDROP},  // 0.5 rounds to 0
        {"2.51", rgb(0, 255, 0)},   {"2.500", rgb(255, 0, 0)},
        {"8.6", BACKDROP},          {"5.", rgb(255, 255, 0)},
        {"1e5", rgb(255, 255, 255)}, {"+3", BACKDROP},
        {"0.0", BACKDROP},          {"12", BACKDROP},
    };
    for (const Case& c : cases) {
        showPage({{}, {"", std::string(80, '1'), std::string(80, '1'), c.rule}, endMarker()});
        clearFrame();
        drawPage();
        // Visible row 1's middle is y = 193.
        EXPECT_EQ(pixel(20, 193), c.bright) << "rule '" << c.rule << "'";
        // A plain rule across the page is 750 pixels long, from x = 20 to 769.
        EXPECT_EQ(pixel(769, 193), c.bright) << "rule '" << c.rule << "'";
        EXPECT_EQ(pixel(770, 193), BACKDROP) << "rule '" << c.rule << "'";
    }
}

TEST_F(PageText, RulesOnlyWhereTheRowMiddleIsInsideTheWindow) {
    std::vector<Line> lines(60, Line{"", std::string(80, '1'), std::string(80, '1'), "1"});
    lines.push_back(endMarker());
    showPage(lines);
    struct Case {
        int offset, row;
        bool drawn;
    };
    // The middle is at y = offset + 181 + 12 * row. Row 0 reaches the first allowed middle, 193,
    // at offset 12; row 32 still has its rule at 568 (offset 3) but loses it at 569 (offset 4).
    const Case cases[] = {
        {12, 0, true}, {11, 0, false}, {0, 0, false},   {0, 1, true},   {0, 32, true},
        {3, 32, true}, {4, 32, false}, {12, 32, false}, {12, 31, true},
    };
    for (const Case& c : cases) {
        clearFrame();
        drawPage(0, c.offset);
        int middle = c.offset + cellY(c.row) + 6;
        EXPECT_EQ(pixel(400, middle) == rgb(255, 255, 255), c.drawn)
            << "offset " << c.offset << " row " << c.row;
        // A rule also fills the pixel row on either side of its middle, so middles from 193 to 568
        // may touch y = 192 to 569 and nothing beyond.
        for (int y = 0; y < 600; ++y)
            if (y < 192 || y > 569) {
                ASSERT_EQ(pixel(400, y), BACKDROP) << "y " << y;
            }
    }
}

TEST_F(PageText, PlainRulesSpanTheirLengthInThreeRows) {
    // The arguments are the middle row, the first x, the length and the style. The middle row has
    // the full colour and its two neighbours a darker one, 136 in place of 255.
    drawRule(300, 100, 10, 4);
    for (int x = 100; x < 110; ++x) {
        EXPECT_EQ(pixel(x, 300), rgb(0, 0, 255));
        EXPECT_EQ(pixel(x, 299), rgb(0, 0, 136));
        EXPECT_EQ(pixel(x, 301), rgb(0, 0, 136));
    }
    for (int y : {298, 299, 300, 301, 302}) {
        EXPECT_EQ(pixel(99, y), BACKDROP);
        EXPECT_EQ(pixel(110, y), BACKDROP);
    }
    for (int x = 100; x < 110; ++x) {
        EXPECT_EQ(pixel(x, 298), BACKDROP);
        EXPECT_EQ(pixel(x, 302), BACKDROP);
    }
    for (int style : {0, 9, -1}) {
        clearFrame();
        drawRule(300, 100, 10, style);
        for (int x = 0; x < 800; ++x) ASSERT_EQ(pixel(x, 300), BACKDROP) << "style " << style;
    }
}

TEST_F(PageText, AnimatedRuleFlowsWithTheReaderClock) {
    struct Case {
        double phase;
        int k;
        uint32_t bright, dark;
    };
    // Colours depend only on phase + k, which is why the last two cases agree. At phase 0 and k =
    // 10 the bright red is 124 * sin(0.1) + 125 = 137.4, drawn as 137, and the dark red is 64 *
    // sin(0.1) + 65 = 71.4, drawn as 71.
    const Case cases[] = {
        {0, 0, rgb(125, 227, 202), rgb(65, 117, 105)},
        {0, 10, rgb(137, 234, 189), rgb(71, 121, 98)},
        {990, 10, rgb(58, 173, 154), rgb(30, 90, 80)},
        {1000, 0, rgb(58, 173, 154), rgb(30, 90, 80)},
    };
    for (const Case& c : cases) {
        clearFrame();
        content::shellState().readerPhase = c.phase;
        drawRule(300, 100, 20, 8);
        EXPECT_EQ(pixel(100 + c.k, 300), c.bright) << "phase " << c.phase << " k " << c.k;
        EXPECT_EQ(pixel(100 + c.k, 299), c.dark) << "phase " << c.phase << " k " << c.k;
        EXPECT_EQ(pixel(100 + c.k, 301), c.dark) << "phase " << c.phase << " k " << c.k;
    }
    // Style 8 covers one pixel more than its length, here x = 100 to 120, where the plain styles
    // stop at exactly the length.
    EXPECT_NE(pixel(120, 300), BACKDROP) << "length + 1 pixels";
    EXPECT_EQ(pixel(121, 300), BACKDROP);
}

// The drawing takes its sines by rotation along the rule; every pixel must still be the formula's,
// over a long run of the clock (the reader clock passes 900,000 after an hour).
TEST_F(PageText, AnimatedRuleMatchesItsFormulaAtEveryPixel) {
    // The bright values stay within 1 to 249 and the dark ones within 1 to 129, so the conversion
    // never sees a negative number and each result fits its eight bits.
    auto channel = [](double v) { return static_cast<uint32_t>(std::nearbyint(v)); };
    for (double phase : {0.0, 0.25, 4.0 / 60 * 250, 12345.678, 987654.321, 3.6e6 + 0.5}) {
        content::shellState().readerPhase = phase;
        drawRule(300, 20, 750, 8);
        drawRule(57, 144, 507, 8);  // shares the colours of its first 508 offsets
        // The bound is inclusive because of the animated rule's extra pixel. The frame needs no
        // clearing between phases, since each pass paints over the same pixels.
        for (int k = 0; k <= 750; ++k) {
            const double t = phase + k;
            const double r = std::sin(0.01 * t), g = std::sin(0.012 * t + 0.96),
                         b = std::sin(0.013 * t + 2.47);
            const uint32_t bright = channel(r * 124 + 125) << 16 | channel(g * 124 + 125) << 8 |
                                    channel(b * 124 + 125);
            const uint32_t dark =
                channel(r * 64 + 65) << 16 | channel(g * 64 + 65) << 8 | channel(b * 64 + 65);
            ASSERT_EQ(pixel(20 + k, 300), bright) << phase << " " << k;
            ASSERT_EQ(pixel(20 + k, 301), dark) << phase << " " << k;
            if (k <= 507) {
                ASSERT_EQ(pixel(144 + k, 57), bright) << phase << " " << k;
            }
        }
    }
}

TEST_F(PageText, RulesAreCutAtTheFrameEdges) {
    content::shellState().readerPhase = 0;
    // Its middle is the frame's top row, so the dark row above it falls outside, and x = 0 shows
    // the rule's eleventh pixel, k = 10. The rule at row 310 starts at x = 0 and so has that same
    // colour at x = 10.
    drawRule(0, -10, 2000, 8);
    drawRule(599, -10, 2000, 2);
    drawRule(310, 0, 30, 8);
    EXPECT_EQ(pixel(0, 0), pixel(10, 310)) << "colours count from the rule's own start";
    EXPECT_EQ(pixel(799, 599), rgb(255, 0, 0));
    EXPECT_EQ(pixel(0, 598), rgb(136, 0, 0));
    EXPECT_NE(pixel(799, 1), BACKDROP);
    EXPECT_EQ(pixel(0, 2), BACKDROP);
    EXPECT_EQ(pixel(0, 597), BACKDROP);
}

// ---------------------------------------------------------------------------------------------
// Glyphs and strings

TEST_F(PageText, StringsAdvanceNinePixelsInsideTheirClip) {
    drawString("AB", 100, 300, 0, 799, 0, 599, 2, 8);
    expectClippedCell('A', 2, 8, 100, 300);
    expectClippedCell('B', 2, 8, 109, 300);

    clearFrame();
    // The clip bounds are inclusive and given as left, right, top, bottom. They cut through two
    // cells, taking the last five columns of the first and the first four of the second, in three
    // pixel rows.
    drawString(std::string(5, char(FULL_BLOCK)), 100, 300, 104, 112, 303, 305, 1, 1);
    for (int y = 295; y < 320; ++y)
        for (int x = 95; x < 150; ++x) {
            bool inside = x >= 104 && x <= 112 && y >= 303 && y <= 305;
            ASSERT_EQ(pixel(x, y) != BACKDROP, inside) << x << "," << y;
        }
}

TEST_F(PageText, GlyphsNeverLeaveTheFrame) {
    // Codes above 255 and colours outside 1 to 31 must paint nothing at all, in the opaque and the
    // clipped drawing.
    drawGlyphOpaque(256, 300, 300, 1, 1);
    drawGlyphOpaque(2000, 300, 300, 1, 1);
    drawGlyphClipped(300, 300, 300, 0, 799, 0, 599, 1, 1);
    drawGlyphOpaque(FULL_BLOCK, 0, 300, 1, 0);
    drawGlyphOpaque(FULL_BLOCK, 0, 300, 1, 32);
    for (int y = 290; y < 320; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_EQ(pixel(x, y), BACKDROP) << x << "," << y;

    // Cells hanging over the frame's sides: opaque ones are skipped, clipped ones cut.
    drawGlyphOpaque(FULL_BLOCK, 795, 400, 1, 1);
    drawGlyphOpaque(FULL_BLOCK, -3, 400, 1, 1);
    drawGlyphClipped(FULL_BLOCK, 795, 594, -100, 2000, -100, 2000, 1, 1);
    drawGlyphClipped(FULL_BLOCK, -4, -4, -100, 2000, -100, 2000, 1, 1);
    EXPECT_EQ(touched(795, 400), 0);
    EXPECT_EQ(touched(-3, 400), 0);
    // Of the cell at (795, 594) the columns 795 to 799 and the rows 594 to 599 are inside the
    // frame; of the one at (-4, -4), columns 0 to 4 and rows 0 to 7.
    EXPECT_EQ(touched(795, 594), 5 * 6);
    EXPECT_EQ(touched(-4, -4), 5 * 8);
    // Pixels lie row after row in one array, so writing at x = 800 would land at x = 0 one row
    // further down.
    for (int y = 401; y < 412; ++y) EXPECT_EQ(pixel(0, y), BACKDROP) << "no wrap to the next row";
    EXPECT_EQ(pixel(0, 595), BACKDROP);
}

// ---------------------------------------------------------------------------------------------
// Whole lines and paging

// A line counts as shown whole exactly when the drawing leaves every pixel of its glyphs' ink:
// a full block (ink in every pixel) and a letter, at every row of the window, at the pixel offsets
// key scrolling leaves, on both skins.
TEST_F(PageText, LinesShownWholeAreTheOnesDrawnUncut) {
    const std::string blocks(4, static_cast<char>(FULL_BLOCK));
    std::vector<Line> lines;
    // Transparent rows (no plain rule): an opaque one would paint the letter's whole cell.
    for (int i = 0; i < 40; ++i)
        lines.push_back({i % 2 ? "xxxx" : blocks, std::string(80, '1'), std::string(80, '1'), ""});
    lines.push_back(endMarker());
    showPage(lines);
    // Measures how many pixels the letter's ink takes when nothing cuts it; the frame is cleared
    // again before each page is drawn.
    drawGlyphClipped('x', 300, 300, 0, 799, 0, 599, 1, 1);
    const int letterInk = touched(300, 300);
    ASSERT_GT(letterInk, 0);
    for (int skin : {1, 2})
        for (int offset : {0, 6})
            for (int top : {0, 1}) {
                // lineShownWhole is given only the line and the top, so the skin and the pixel
                // offset it goes by are the ones set here and in drawPage.
                gfx::setActiveSkin(skin);
                clearFrame();
                drawPage(top, offset);
                for (int row = 0; row < VISIBLE_ROWS; ++row) {
                    const int line = top + row;
                    // Odd lines hold letters and even lines blocks; starting from top 0 and top 1
                    // puts both kinds in each visible row.
                    const int ink = line % 2 ? letterInk : 9 * 12;
                    const bool uncut = touched(cellX(1), cellY(row) + offset) == ink;
                    // What counts is the ink, not the cell: a letter with no ink in the rows cut
                    // away is still whole, while a block loses pixels as soon as one row is cut.
                    // At offset 0 under skin 1, row 32 loses y = 570 and a block there keeps 99 of
                    // its 108 pixels.
                    EXPECT_EQ(lineShownWhole(line, top), uncut)
                        << "skin " << skin << " offset " << offset << " top " << top << " row "
                        << row;
                }
            }
    // Lines above the top or past the last visible row are not on the screen at all, even though
    // the second of these exists on the page.
    EXPECT_FALSE(lineShownWhole(-1, 0));
    EXPECT_FALSE(lineShownWhole(VISIBLE_ROWS, 0));
}

// Page Down from the top to the end shows every line that has ink whole on some screen, on every
// page of the issue and both skins.
TEST_F(PageText, PagingThroughAPageShowsEveryLineWhole) {
    // Other tests write their own lines into some of these pages, so the issue's text is put back
    // first.
    content::fillContentStore();
    platform::resetKeys();
    for (int skin : {1, 2})
        for (int page = 1; page <= 20; ++page) {
            SCOPED_TRACE("skin " + std::to_string(skin) + " page " + std::to_string(page));
            gfx::setActiveSkin(skin);
            decodePage(page);
            std::vector<bool> seen(lineCount());
            for (int screens = 0;; ++screens) {
                // Stops the test if paging never comes to rest.
                ASSERT_LT(screens, 200);
                // The screen is recorded before the key is pressed, so the opening screen counts
                // as well. Nothing is drawn here; the previous test ties lineShownWhole to the
                // pixels.
                for (int line = topLine(); line < topLine() + VISIBLE_ROWS; ++line)
                    if (line < lineCount() && lineShownWhole(line, topLine())) seen[line] = true;
                const int before = topLine();
                platform::keyEvent(platform::VK_NEXT, true);
                scrollByPageKeys();
                platform::keyEvent(platform::VK_NEXT, false);
                // A press that leaves the top line where it was means that the end of the page has
                // been reached.
                if (topLine() == before) break;
            }
            for (int line = 0; line < lineCount(); ++line) {
                const uint8_t* glyphs = pageGrid().glyphs[line];
                // Codes up to the space are not painted, so a line made only of them has nothing
                // that could be cut and is exempt.
                const bool ink = std::any_of(glyphs, glyphs + GRID_COLUMNS,
                                             [](uint8_t code) { return code > ' '; });
                EXPECT_TRUE(seen[line] || !ink) << "line " << line << " is never shown whole";
            }
        }
}

}  // namespace
}  // namespace reader
