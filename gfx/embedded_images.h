// Preparation of the embedded pictures and small tables: skin palettes and index planes, the two
// skin backgrounds, the pointer pictures, the reader buttons' table and the scroller font.
// Each operation runs once on the main thread, at the point of start-up the shell gives it.
#pragma once
#include <cstdint>

namespace gfx {

// Widens both skins' palettes to colour words and their index bytes to the index planes.
void DecodeSkinPalettes();

// Fills both skin backgrounds from the index planes over the source rectangle (sx, sy) with last
// column and row offsets w and h, written at (dx, dy). No clipping.
void ConvertSkinImages(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);

// Builds the normal and the hover pointer picture from the pointer codes.
void BuildPointerImages();

// Loads the ten buttons' rectangles per skin, states and glow levels.
void LoadButtonTable();

// Widens the scroller font's index bytes and palette for the intro's text layer.
void PrepareScrollerFont();

}  // namespace gfx
