// Layout of the embedded reader font as the text drawing addresses it: 9 x 12 cells per code,
// two faces, blank codes, and the shapes that must join or fill across neighbouring cells.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>

#include "assets/art/embedded_art.h"
#include "reader/font_tables.h"

namespace reader {
namespace {

class ReaderFont : public ::testing::Test {
public:
    static void SetUpTestSuite() { buildShadeTable(); }
    // Level of pixel (j, i) of code's cell in face 1 or 2.
    static int level(int code, int face, int j, int i) {
        int row = (face == 1 ? 0 : 14) + i;
        return fontTable().levels[row * FONT_WIDTH + (code - 32) * 9 + 1 + j];
    }
    static int inkCount(int code, int face) {
        int n = 0;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j) n += level(code, face, j, i) != 0;
        return n;
    }
    // Pixels bright enough to be strokes rather than shadow or shading.
    static int strokeCount(int code, int face) {
        int n = 0;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j) n += brightness(level(code, face, j, i)) >= 3 * 160;
        return n;
    }
    // Brightness of a level in the font's palette.
    static int brightness(int lv) {
        const uint8_t* p = assets::readerFontImage() + FONT_WIDTH * FONT_HEIGHT + lv * 3;
        return p[0] + p[1] + p[2];
    }
};

TEST_F(ReaderFont, BlankCodesGapsAndLevelRange) {
    for (int face = 1; face <= 2; ++face) {
        EXPECT_EQ(inkCount(32, face), 0);
        EXPECT_EQ(inkCount(255, face), 0);
        for (int code = 33; code <= 254; ++code) EXPECT_GT(inkCount(code, face), 0) << code;
    }
    for (int x = 0; x < FONT_WIDTH; ++x)
        for (int row : {12, 13, 26, 27}) ASSERT_EQ(fontTable().levels[row * FONT_WIDTH + x], 0);
    for (int y = 0; y < FONT_HEIGHT; ++y) {
        ASSERT_EQ(fontTable().levels[y * FONT_WIDTH], 0) << "column 0";
        for (int x = (255 - 32) * 9 + 1; x < FONT_WIDTH; ++x)
            ASSERT_EQ(fontTable().levels[y * FONT_WIDTH + x], 0);
    }
    std::set<int> used(fontTable().levels, fontTable().levels + FONT_WIDTH * FONT_HEIGHT);
    EXPECT_LE(*used.rbegin(), 11);
    EXPECT_GE(used.size(), 6u) << "glyphs are shaded, not flat";
}

TEST_F(ReaderFont, FacesDiffer) {
    int heavier = 0;
    for (int code = 'A'; code <= 'z'; ++code) {
        if (code > 'Z' && code < 'a') continue;
        bool same = true;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j) same &= level(code, 1, j, i) == level(code, 2, j, i);
        EXPECT_FALSE(same) << char(code);
        heavier += strokeCount(code, 2) > strokeCount(code, 1);
    }
    EXPECT_GE(heavier, 40) << "the alternate face is the heavier one";
}

TEST_F(ReaderFont, LettersAndDigitsLeaveTheCellsLastColumnFree) {
    // Text glyphs keep column 8 free of strokes so that neighbouring characters stay apart;
    // only the box, block and shade shapes run to the edge.
    for (int face = 1; face <= 2; ++face)
        for (int code = '0'; code <= 'z'; ++code) {
            if (!std::isalnum(code)) continue;
            for (int i = 0; i < 12; ++i)
                EXPECT_LT(brightness(level(code, face, 8, i)), 3 * 160)
                    << char(code) << " face " << face << " row " << i;
        }
}

// The rows (vertical edges) or columns (horizontal edges) where a box-drawing glyph's lines
// leave its cell.
std::vector<int> edgeInk(int code, char side, int face) {
    std::vector<int> at;
    int n = side == 'l' || side == 'r' ? 12 : 9;
    for (int k = 0; k < n; ++k) {
        int j = side == 'l' ? 0 : side == 'r' ? 8 : k, i = side == 't' ? 0 : side == 'b' ? 11 : k;
        if (ReaderFont::level(code, face, j, i) != 0) at.push_back(k);
    }
    return at;
}

TEST_F(ReaderFont, BoxDrawingLinesMeetAtEveryCellEdge) {
    const std::vector<int> none, singleRow{5}, doubleRows{4, 6}, singleCol{4}, doubleCols{3, 5};
    // Every line leaves a cell at the same place another glyph's line enters, so any two box
    // glyphs side by side or stacked join without a step.
    for (int face = 1; face <= 2; ++face)
        for (int code = 179; code <= 218; ++code) {
            for (char side : {'l', 'r'}) {
                std::vector<int> e = edgeInk(code, side, face);
                EXPECT_TRUE(e == none || e == singleRow || e == doubleRows) << code << side;
            }
            for (char side : {'t', 'b'}) {
                std::vector<int> e = edgeInk(code, side, face);
                EXPECT_TRUE(e == none || e == singleCol || e == doubleCols) << code << side;
            }
        }
    // Arms of some glyphs: 0 none, 1 single, 2 double, in the order left, right, up, down.
    struct Case {
        int code, left, right, up, down;
    };
    const Case cases[] = {
        {179, 0, 0, 1, 1}, {196, 1, 1, 0, 0}, {197, 1, 1, 1, 1}, {186, 0, 0, 2, 2},
        {205, 2, 2, 0, 0}, {201, 0, 2, 0, 2}, {187, 2, 0, 0, 2}, {200, 0, 2, 2, 0},
        {188, 2, 0, 2, 0}, {206, 2, 2, 2, 2}, {216, 2, 2, 1, 1}, {215, 1, 1, 2, 2},
        {181, 2, 0, 1, 1}, {199, 0, 1, 2, 2}, {213, 0, 2, 0, 1}, {214, 0, 1, 0, 2},
        {218, 0, 1, 0, 1}, {217, 1, 0, 1, 0}, {194, 1, 1, 0, 1}, {202, 2, 2, 2, 0},
    };
    auto weight = [&](const std::vector<int>& e) { return int(e.size()); };
    for (const Case& c : cases) {
        EXPECT_EQ(weight(edgeInk(c.code, 'l', 1)), c.left) << c.code;
        EXPECT_EQ(weight(edgeInk(c.code, 'r', 1)), c.right) << c.code;
        EXPECT_EQ(weight(edgeInk(c.code, 't', 1)), c.up) << c.code;
        EXPECT_EQ(weight(edgeInk(c.code, 'b', 1)), c.down) << c.code;
    }
    // Straight lines run unbroken through the whole cell.
    for (int j = 0; j < 9; ++j) EXPECT_NE(level(196, 1, j, 5), 0) << j;
    for (int i = 0; i < 12; ++i) EXPECT_NE(level(179, 1, 4, i), 0) << i;
}

TEST_F(ReaderFont, BlocksAndShadesFillTheirCells) {
    struct Case {
        int code, x0, x1, y0, y1;  // the part of the cell that is ink; the rest is background
    };
    const Case cases[] = {{219, 0, 8, 0, 11}, {220, 0, 8, 6, 11}, {223, 0, 8, 0, 5},
                          {221, 0, 4, 0, 11}, {222, 5, 8, 0, 11}, {176, 0, 8, 0, 11},
                          {177, 0, 8, 0, 11}, {178, 0, 8, 0, 11}};
    for (int face = 1; face <= 2; ++face)
        for (const Case& c : cases)
            for (int i = 0; i < 12; ++i)
                for (int j = 0; j < 9; ++j) {
                    bool ink = j >= c.x0 && j <= c.x1 && i >= c.y0 && i <= c.y1;
                    EXPECT_EQ(level(c.code, face, j, i) != 0, ink)
                        << c.code << " face " << face << " at " << j << "," << i;
                }
    // Light, medium and dark shade get brighter in that order.
    int sums[3] = {};
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j) sums[s] += brightness(level(176 + s, 1, j, i));
    EXPECT_LT(sums[0], sums[1]);
    EXPECT_LT(sums[1], sums[2]);
}

}  // namespace
}  // namespace reader
