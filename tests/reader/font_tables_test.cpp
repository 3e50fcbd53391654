/*
 * Checks the table that turns a font level and a text colour into a 0xRRGGBB pixel. One test fills
 * a table from a small made-up palette and compares single entries with values worked out by hand;
 * the other builds the shared table from the embedded font image and compares it with that image's
 * own palette. The shared font and shade tables are read only after buildShadeTable has run.
 */
#include "reader/font_tables.h"

#include <gtest/gtest.h>

#include "assets/art/embedded_art.h"

namespace reader {
namespace {

uint32_t rgb(int r, int g, int b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

TEST(ShadeTable, ColourGroupsStepsAndRounding) {
    uint8_t palette[768] = {};
    const uint8_t level1[3] = {200, 11, 13}, level2[3] = {255, 100, 7};
    std::copy(level1, level1 + 3, palette + 3);
    std::copy(level2, level2 + 3, palette + 6);
    // Bytes 765 to 767 are entry 255, the last of 256 three-byte entries, so the top level is
    // white.
    std::fill(palette + 765, palette + 768, uint8_t{255});
    static ShadeTable table;
    fillShadeTable(table, palette);
    struct Case {
        int level, colour;
        uint32_t want;
    };
    // Rounding differs between colours: colour 3 halves 11 to 5, dropping the fraction, while
    // colour 22 takes 0.7 of 11 as 8.
    const Case cases[] = {
        {1, 1, rgb(200, 11, 13)},
        {1, 2, rgb(133, 7, 8)},  // divided by 1.5, rounded down
        {1, 3, rgb(100, 5, 6)},
        {1, 4, rgb(200, 0, 0)},
        {1, 9, rgb(0, 5, 0)},
        {1, 12, rgb(0, 0, 6)},
        {1, 13, rgb(200, 11, 0)},
        {1, 17, rgb(0, 7, 8)},
        {1, 21, rgb(100, 0, 6)},
        {1, 22, rgb(200, 8, 4)},  // 11 * 0.7 = 7.7 and 13 * 0.3 = 3.9 round up
        {1, 25, rgb(60, 8, 13)},
        {1, 28, rgb(140, 11, 9)},  // 13 * 0.7 = 9.1 rounds down
        {1, 30, rgb(70, 5, 4)},
        {2, 23, rgb(170, 46, 1)},
        {2, 26, rgb(51, 46, 4)},
        {255, 19, rgb(255, 0, 255)},
        {255, 29, rgb(119, 170, 119)},
        {255, 22, rgb(255, 178, 76)},  // 178.5 and 76.5: halves go to the even neighbour
        {1, 31, 0},
        {2, 31, 0},
        {255, 31, 0},  // the word after the last level
        {0, 1, 0},
        {0, 16, 0},
        {0, 30, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.pixels[c.level * SHADE_COLOURS + c.colour], c.want)
            << "level " << c.level << " colour " << c.colour;
    for (int level = 0; level < SHADE_LEVELS; ++level)
        EXPECT_EQ(table.pixels[level * SHADE_COLOURS], 0u) << "column 0 is unused";
}

TEST(ShadeTable, BuiltFromTheEmbeddedFont) {
    buildShadeTable();
    const uint8_t* image = assets::readerFontImage();
    for (int i = 0; i < FONT_WIDTH * FONT_HEIGHT; ++i) ASSERT_EQ(fontTable().levels[i], image[i]);
    const uint8_t* palette = image + FONT_WIDTH * FONT_HEIGHT;
    // The bitwise or is 0 only when red, green and blue are all 0.
    EXPECT_EQ(palette[0] | palette[1] | palette[2], 0) << "entry 0 is black";
    for (int colour = 1; colour <= 31; ++colour)
        EXPECT_EQ(shadeTable().pixels[colour], 0u) << "level 0 is black in colour " << colour;
    // Colour 1 is the palette itself; colour 31 is black at every level.
    for (int level = 1; level < 12; ++level) {
        const uint8_t* p = palette + level * 3;
        EXPECT_EQ(shadeTable().pixels[level * SHADE_COLOURS + 1], rgb(p[0], p[1], p[2]));
        EXPECT_EQ(shadeTable().pixels[level * SHADE_COLOURS + 31], 0u);
    }
}

}  // namespace
}  // namespace reader
