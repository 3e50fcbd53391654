// The reader font widened to levels (the font table) and the shade table of ready pixel values
// per level and text colour. Built once at start-up by buildShadeTable; read by the text drawing.
#pragma once
#include <cstdint>

namespace reader {

constexpr int FONT_WIDTH = 2048;
constexpr int FONT_HEIGHT = 28;
constexpr int SHADE_LEVELS = 256;
constexpr int SHADE_COLOURS = 31;  // columns 1..31; column 0 unused

// One level (palette index 0..255) per font pixel, row-major, FONT_WIDTH per row. The glyph of
// code c occupies columns (c - 32) * 9 + 1 .. + 9; the regular face rows 0..11, the alternate
// face rows 14..25; level 0 is the background.
struct FontTable {
    int32_t levels[FONT_WIDTH * FONT_HEIGHT]{};
};

// Pixel value 0x00RRGGBB of level l in text colour n at entry l * 31 + n. Colour 31 has no
// column of its own: it reads column 0 of the next level, which stays black; the one word past
// the last level keeps that read inside the table for level 255 too.
struct ShadeTable {
    uint32_t pixels[SHADE_LEVELS * SHADE_COLOURS + 1]{};
};

const FontTable& fontTable();
const ShadeTable& shadeTable();

// Fills table from a 256-entry red, green, blue palette: colours 1..30 in ten hue groups of three
// brightness steps (palette divided by 1, 1.5, 2); colour 31 and column 0 are black.
void fillShadeTable(ShadeTable& table, const uint8_t* palette);

// Widens the reader font's index bytes into the font table and fills the shade table from the
// font's palette; forgets every resolved glyph.
void buildShadeTable();

constexpr int GLYPH_WIDTH = 9;
constexpr int GLYPH_HEIGHT = 12;

// The 12 x 9 pixel values (row-major) of character code 32..255 in face 1 or 2 and colour 1..31,
// background included, as the font and shade tables give them. Worked out on first use and kept
// until the tables are built again, so the text of a page costs a copy per cell row.
const uint32_t* resolvedGlyph(int code, int face, int colour);

// Where character code 32..255 in face 1 or 2 has ink (a level other than 0): per glyph row, bit
// j set for column j; and the first and last rows with any (first > last for a blank glyph such
// as the space).
struct GlyphInk {
    uint16_t rows[GLYPH_HEIGHT]{};
    int first = 0, last = -1;
};
const GlyphInk& glyphInk(int code, int face);

}  // namespace reader
