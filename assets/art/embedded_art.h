// The pictures of the program, compiled in: both skins, the reader font and the scroller font,
// made at build time from the glyph art and the skin generators' parameters in this folder's
// siblings. Read-only; any thread may read them.
#pragma once
#include <cstdint>

namespace assets {

constexpr int PALETTE_BYTES = 768;
constexpr int SKIN_WIDTH = 800;
constexpr int SKIN_HEIGHT = 600;
constexpr int SKIN_IMAGE_BYTES = PALETTE_BYTES + SKIN_WIDTH * SKIN_HEIGHT;
constexpr int READER_FONT_WIDTH = 2048;
constexpr int READER_FONT_HEIGHT = 28;
constexpr int READER_FONT_BYTES = READER_FONT_WIDTH * READER_FONT_HEIGHT + PALETTE_BYTES;
constexpr int SCROLLER_FONT_WIDTH = 1888;
constexpr int SCROLLER_FONT_HEIGHT = 32;
constexpr int SCROLLER_FONT_BYTES = SCROLLER_FONT_WIDTH * SCROLLER_FONT_HEIGHT + PALETTE_BYTES;

// Skin 1 "Grunge" or 2 "Carbon": palette (red, green, blue per entry) then the index bytes, row
// by row. Null for any other number.
const uint8_t* skinImage(int skin);

// The fonts: index bytes row by row, then the palette.
const uint8_t* readerFontImage();
const uint8_t* scrollerFontImage();

}  // namespace assets
