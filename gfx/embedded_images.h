// Preparation of the embedded pictures and small tables: skin palettes and index planes, the two
// skin backgrounds, the pointer pictures, the reader buttons' table and the scroller font.
// Each operation runs once on the main thread, at the point of start-up the shell gives it; the
// records they fill are read by the reader and the intro afterwards.
#pragma once
#include <cstdint>

#include "gfx/image_tables.h"

namespace gfx {

constexpr int SCROLLER_WIDTH = 1888;
constexpr int SCROLLER_HEIGHT = 32;

// The reader's buttons' rectangles, indexed 1..10 (index 0 unused), per skin: [0] "Grunge" and
// [1] "Carbon". Their states and glows belong to the reader's menus.
struct ButtonTable {
    int x[2][BUTTON_COUNT + 1]{};
    int y[2][BUTTON_COUNT + 1]{};
    int w[2][BUTTON_COUNT + 1]{};
    int h[2][BUTTON_COUNT + 1]{};
};

// The scroller font widened: one index per pixel (1888 x 32, row-major) and 256 palette words.
// The intro draws from the set pixels gathered as bits: per column, bit r for row r; and per row,
// bit c % 32 of word c / 32 for column c, with a zero word after the last.
struct ScrollerFont {
    int32_t indices[SCROLLER_WIDTH * SCROLLER_HEIGHT]{};
    uint32_t palette[256]{};
    uint32_t columnRows[SCROLLER_WIDTH]{};
    uint32_t rowColumns[SCROLLER_HEIGHT][SCROLLER_WIDTH / 32 + 1]{};
};

const ButtonTable& buttonTable();
const ScrollerFont& scrollerFont();

// A pixel of the font is set when its palette colour is not black, whatever its index.
bool scrollerPixelSet(const ScrollerFont& font, int column, int row);

// Palette word of a skin's (1 or 2) entry, as DecodeSkinPalettes made it.
uint32_t skinPaletteWord(int skin, int entry);

// Colour word of a pointer code in scheme 1 (normal) or 2 (hover); codes outside 1..4 give 0,
// which the pointer drawing leaves transparent.
uint32_t pointerCodeColour(int scheme, int code);

// Widens both skins' palettes to colour words and their index bytes to the index planes.
void DecodeSkinPalettes();

// Fills both skin backgrounds from the index planes over the source rectangle (sx, sy) with last
// column and row offsets w and h, written at (dx, dy); the source row stride is the image width.
// Pixels whose source or destination falls outside the 800 x 600 pictures are skipped.
void ConvertSkinImages(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);

// Builds the normal and the hover pointer picture from the pointer codes; codes outside 1..4
// become transparent.
void BuildPointerImages();

// Loads the ten buttons' rectangles per skin.
void LoadButtonTable();

// Widens the scroller font's index bytes and palette for the intro's text layer, and gathers its
// set pixels into the column and row bits.
void PrepareScrollerFont();

}  // namespace gfx
