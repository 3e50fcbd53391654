/*
 * Checks how the embedded skins, scroller font, pointer shapes and button numbers are turned into
 * the form the drawing code uses. Expected values come from the stored bytes, decoded here by two
 * small helpers, or from constants written out in the tests. The converted data sits in shared
 * buffers behind accessor functions, so a test first runs the preparing call it depends on, with
 * the skin palettes decoded before the pictures are converted. Tests that look for untouched
 * pixels fill the target with a marker colour beforehand.
 */
#include "gfx/embedded_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "assets/art/embedded_art.h"
#include "gfx/frame.h"

namespace gfx {
namespace {

// Palette entries are three bytes in the order red, green, blue, so entry 2 starts at byte 6. The
// result has its top byte clear.
uint32_t wordOf(const uint8_t* palette, int index) {
    const uint8_t* rgb = palette + index * 3;
    return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}

// The colour the embedded picture of a skin gives pixel (x, y), read straight from its bytes.
uint32_t storedSkinPixel(int skin, int x, int y) {
    const uint8_t* image = assets::skinImage(skin);
    // The picture starts with its palette, followed by one index byte per pixel in rows of 800.
    return wordOf(image, image[assets::PALETTE_BYTES + y * 800 + x]);
}

TEST(ConvertSkinImages, WholePictureGoesThroughEachSkinsPalette) {
    DecodeSkinPalettes();
    // The third and fourth arguments are the last column and row offsets, not a size: 799 and 599
    // cover the full 800 x 600.
    ConvertSkinImages(0, 0, 799, 599, 0, 0);
    for (int skin = 1; skin <= 2; ++skin) {
        const uint32_t* words = skinBackground(skin).words;
        // Mismatches are counted so that a wrong palette gives one failure per skin instead of up
        // to 480000.
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                wrong += words[y * 800 + x] != storedSkinPixel(skin, x, y);
        EXPECT_EQ(wrong, 0) << "skin " << skin;
    }
    // The two skins are different pictures with different palettes.
    EXPECT_NE(skinPaletteWord(1, 200), skinPaletteWord(2, 200));
}

TEST(ConvertSkinImages, RectangleUsesTheImageWidthAsSourceStride) {
    DecodeSkinPalettes();
    for (int skin = 1; skin <= 2; ++skin)
        std::fill(std::begin(skinBackground(skin).words), std::end(skinBackground(skin).words),
                  0xABCDEFu);
    ConvertSkinImages(100, 50, 9, 4, 300, 200);
    for (int skin = 1; skin <= 2; ++skin) {
        const uint32_t* words = skinBackground(skin).words;
        // Offsets 9 and 4 are inclusive, so 10 x 5 words change. The count also proves that
        // nothing outside the rectangle was written.
        EXPECT_EQ(FRAME_WORDS - std::count(words, words + FRAME_WORDS, 0xABCDEFu), 50);
        for (int r = 0; r <= 4; ++r)
            for (int c = 0; c <= 9; ++c)
                ASSERT_EQ(words[(200 + r) * 800 + 300 + c], storedSkinPixel(skin, 100 + c, 50 + r))
                    << "skin " << skin << " at " << c << "," << r;
    }
}

TEST(ConvertSkinImages, PartsOutsideThePicturesAreSkipped) {
    DecodeSkinPalettes();
    std::fill(std::begin(skinBackground(1).words), std::end(skinBackground(1).words), 0xABCDEFu);
    // Source runs past the right and bottom edges; destination starts left of and above the frame.
    ConvertSkinImages(795, 597, 9, 9, -2, -1);
    const uint32_t* words = skinBackground(1).words;
    // Source columns 795-799 land on -2 to 2, of which 0 to 2 are inside the frame; source rows
    // 597-599 land on -1 to 1, leaving 0 and 1.
    EXPECT_EQ(FRAME_WORDS - std::count(words, words + FRAME_WORDS, 0xABCDEFu), 3 * 2);
    // The clipped part keeps its alignment: frame (0, 0) is two columns and one row into the
    // source rectangle, hence (797, 598).
    EXPECT_EQ(words[0], storedSkinPixel(1, 797, 598));
    EXPECT_EQ(words[800 + 2], storedSkinPixel(1, 799, 599));
}

TEST(ScrollerFont, PixelIsSetByItsPaletteColourNotItsIndex) {
    // Static storage keeps this large struct off the stack and starts it zeroed.
    static ScrollerFont font;
    font.indices[5 * SCROLLER_WIDTH + 7] = 7;
    font.indices[6 * SCROLLER_WIDTH + 7] = 0;
    struct Case {
        int row;
        uint32_t colourOfSeven, colourOfZero;
        bool set;
    };
    const Case cases[] = {
        {5, 0x000000, 0xFFFFFF, false},  // index 7 on a black entry
        {5, 0x000001, 0x000000, true},   // any non-black entry counts
        {6, 0xFFFFFF, 0x000000, false},  // index 0 on black
        {6, 0x000000, 0x010000, true},   // index 0 on a coloured entry is set
    };
    // The two indices stay fixed while the palette changes under them, so a test on the index
    // alone would fail at least one row.
    for (const Case& c : cases) {
        font.palette[7] = c.colourOfSeven;
        font.palette[0] = c.colourOfZero;
        EXPECT_EQ(scrollerPixelSet(font, 7, c.row), c.set) << c.row << " " << c.colourOfSeven;
    }
}

// Ink box of glyph code (32..90) in the prepared font: {left, right, top, bottom}, right < left
// when empty.
struct Box {
    // The starting values lie outside the 32 x 32 cell, so the first set pixel replaces all four,
    // and a blank glyph keeps right below left.
    int left = 99, right = -1, top = 99, bottom = -1;
};
// Glyphs stand side by side, 32 columns each, starting with code 32: 'A' (65) begins at column
// 1056.
Box glyphBox(int code) {
    Box b;
    for (int r = 0; r < SCROLLER_HEIGHT; ++r)
        for (int j = 0; j < 32; ++j)
            if (scrollerPixelSet(scrollerFont(), (code - 32) * 32 + j, r)) {
                b.left = std::min(b.left, j), b.right = std::max(b.right, j);
                b.top = std::min(b.top, r), b.bottom = std::max(b.bottom, r);
            }
    return b;
}

// The intro draws from the column and row bits alone: each must say exactly which pixels are set.
TEST(ScrollerFont, ColumnAndRowBitsHoldExactlyTheSetPixels) {
    PrepareScrollerFont();
    const ScrollerFont& font = scrollerFont();
    int set = 0;
    for (int column = 0; column < SCROLLER_WIDTH; ++column)
        for (int row = 0; row < SCROLLER_HEIGHT; ++row) {
            const bool want = scrollerPixelSet(font, column, row);
            // Counts the ink so that the final check can reject a blank font, for which all the
            // bit comparisons would pass.
            set += want;
            ASSERT_EQ((font.columnRows[column] >> row & 1) != 0, want) << column << " " << row;
            // The same pixel is held twice: as bit row of its column's word, and in its row at
            // word column / 32, bit column % 32. Column 1057 is bit 1 of word 33.
            ASSERT_EQ((font.rowColumns[row][column / 32] >> column % 32 & 1) != 0, want)
                << column << " " << row;
        }
    // This word must read zero in each row, so a lookup at the right edge finds only clear bits.
    for (int row = 0; row < SCROLLER_HEIGHT; ++row)
        EXPECT_EQ(font.rowColumns[row][SCROLLER_WIDTH / 32], 0u) << row;
    EXPECT_GT(set, 0);
}

TEST(ScrollerFont, StoredAsMaskWithEmptyAndBoldGlyphs) {
    PrepareScrollerFont();
    const ScrollerFont& font = scrollerFont();
    const uint8_t* image = assets::scrollerFontImage();
    for (int i = 0; i < SCROLLER_WIDTH * SCROLLER_HEIGHT; ++i) {
        ASSERT_EQ(font.indices[i], image[i]);
        ASSERT_TRUE(font.indices[i] == 0 || font.indices[i] == 255) << i;
    }
    // With indices limited to 0 and 255, a black entry 0 and a non-black entry 255 make the
    // palette test agree with the stored mask.
    EXPECT_EQ(font.palette[0], 0u);
    EXPECT_NE(font.palette[255], 0u);
    for (int code = 32; code <= 90; ++code) {
        Box b = glyphBox(code);
        // These codes have no ink: space, '#', '<', '>' and '@'. The comparison works both ways,
        // so every other code from 32 to 90 must have some.
        bool empty = code == 32 || code == 35 || code == 60 || code == 62 || code == 64;
        EXPECT_EQ(b.right < b.left, empty) << "code " << code;
        // Ink stays clear of the next glyph, so neighbouring letters never touch.
        if (!empty) {
            EXPECT_LE(b.right, 30) << "code " << code;
        }
        bool big = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
        if (big) {
            // Capitals and digits fill most of the 32 x 32 cell.
            EXPECT_GE(b.bottom - b.top + 1, 24) << "code " << code;
            EXPECT_GE(b.right - b.left + 1, 20) << "code " << code;
        }
    }
}

TEST(BuildPointerImages, CodesBecomeSchemeColoursAndZeroStaysTransparent) {
    BuildPointerImages();
    int transparent = 0;
    // The image is 11 x 11, so k is row * 11 + column; word 23 is row 2, column 1.
    for (int k = 0; k < 121; ++k) {
        // Word 0 doubles as the transparency mark, so no visible code may be given pure black in
        // either scheme.
        bool clear = POINTER_CODES[k] == 0;
        transparent += clear;
        EXPECT_EQ(pointerImage(1).words[k] == 0, clear) << k;
        EXPECT_EQ(pointerImage(2).words[k] == 0, clear) << k;
    }
    EXPECT_EQ(transparent, 40);
    EXPECT_EQ(pointerImage(1).words[0], 0x111133u);   // outline at the hot spot
    EXPECT_EQ(pointerImage(2).words[12], 0xDDBB77u);  // row 1, column 1: body
    EXPECT_EQ(pointerImage(1).words[14], 0xCCCCEEu);  // row 1, column 3: light edge
    EXPECT_EQ(pointerImage(2).words[23], 0x995522u);  // row 2, column 1: dark edge

    struct Case {
        int scheme, code;
        uint32_t word;
    };
    // Codes outside 1 to 4 give 0, negative ones included. Scheme 7 is expected to give the same
    // body colour as scheme 2 instead of failing.
    const Case cases[] = {{1, 0, 0},        {1, 5, 0},        {2, -1, 0},
                          {2, 255, 0},      {1, 1, 0x111133}, {1, 4, 0x555577},
                          {2, 1, 0x221100}, {2, 3, 0xFFEEAA}, {7, 2, 0xDDBB77}};
    for (const Case& c : cases)
        EXPECT_EQ(pointerCodeColour(c.scheme, c.code), c.word) << c.scheme << " " << c.code;

    // Transparent words leave the frame alone where the pointer is drawn.
    std::fill(framePixels(), framePixels() + FRAME_WORDS, 0x00404040u);
    // Shape 1 draws with the first scheme's image, its top left word at the given position, so
    // frame column 110 is pointer column 10.
    setPointerShape(1);
    DrawPointer(100, 100);
    EXPECT_EQ(framePixels()[100 * 800 + 110], 0x00404040u);  // row 0, column 10: code 0
    EXPECT_EQ(framePixels()[110 * 800 + 106], 0x111133u);    // row 10, column 6: code 1
    EXPECT_EQ(framePixels()[109 * 800 + 104], 0x00404040u);  // row 9, column 4: code 0
}

TEST(LoadButtonTable, TakesSixValuesPerButtonThenFourPerButton) {
    struct Case {
        int x1, y1, w1, h1, state, x2, y2, w2, h2;
    };
    // Each row holds a button's first rectangle, its initial state and its second rectangle. Row 0
    // is empty because buttons count from 1.
    const Case cases[11] = {{},
                            {35, 40, 88, 19, 0, 25, 49, 76, 19},
                            {35, 65, 88, 19, 0, 25, 73, 76, 19},
                            {35, 90, 88, 19, 1, 25, 97, 76, 19},
                            {672, 65, 88, 19, 0, 698, 73, 76, 19},
                            {672, 90, 88, 19, 0, 698, 97, 76, 19},
                            {672, 40, 88, 19, 0, 698, 49, 76, 19},
                            {9, 132, 57, 19, 1, 18, 137, 43, 8},
                            {73, 132, 57, 19, 0, 79, 137, 44, 8},
                            {665, 132, 57, 19, 0, 669, 137, 44, 8},
                            {729, 132, 57, 19, 0, 733, 137, 43, 8}};
    LoadButtonTable();
    const ButtonTable& t = buttonTable();
    for (int i = 1; i <= BUTTON_COUNT; ++i) {
        const Case& c = cases[i];
        // The first index picks the rectangle and the second the button. Comparing whole arrays
        // shows all four values at once when a shifted read puts them in the wrong places.
        EXPECT_EQ((std::array{t.x[0][i], t.y[0][i], t.w[0][i], t.h[0][i]}),
                  (std::array{c.x1, c.y1, c.w1, c.h1}))
            << "button " << i;
        EXPECT_EQ((std::array{t.x[1][i], t.y[1][i], t.w[1][i], t.h[1][i]}),
                  (std::array{c.x2, c.y2, c.w2, c.h2}))
            << "button " << i;
        EXPECT_EQ(initialButtonState(i), c.state) << "button " << i;
        EXPECT_EQ(initialButtonGlow(i), 0) << "button " << i;
    }
}

}  // namespace
}  // namespace gfx
