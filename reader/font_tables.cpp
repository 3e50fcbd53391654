// Font and shade tables: the reader font's levels widened to ints, and every level in every text
// colour turned into a pixel value once, so drawing a glyph pixel is one lookup and one store.
#include "reader/font_tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/art/embedded_art.h"

namespace reader {
namespace {

constexpr int GLYPH_CODES = 256 - 32;
constexpr int GLYPH_PIXELS = GLYPH_WIDTH * GLYPH_HEIGHT;
constexpr int GLYPH_SLOTS = GLYPH_CODES * 2 * (SHADE_COLOURS + 1);

struct FontTablesState {
    FontTable font{};
    ShadeTable shades{};
    // Slot ((code - 32) * 2 + face - 1) * 32 + colour; pages use a few hundred of them, and the
    // untouched rest of this table never takes memory.
    uint32_t glyphPixels[GLYPH_SLOTS][GLYPH_PIXELS]{};
    bool glyphResolved[GLYPH_SLOTS]{};
    GlyphInk ink[GLYPH_CODES][2]{};
};
FontTablesState state;

// Level of pixel (row i, column j) of character code's glyph in face 1 or 2.
int glyphLevel(int code, int face, int i, int j) {
    const int top = face == 1 ? 0 : 14;
    return state.font.levels[(top + i) * FONT_WIDTH + (code - 32) * GLYPH_WIDTH + 1 + j];
}

GlyphInk findInk(int code, int face) {
    GlyphInk ink;
    ink.first = GLYPH_HEIGHT;
    for (int i = 0; i < GLYPH_HEIGHT; ++i)
        for (int j = 0; j < GLYPH_WIDTH; ++j)
            if (glyphLevel(code, face, i, j) != 0) {
                ink.rows[i] = static_cast<uint16_t>(ink.rows[i] | 1u << j);
                ink.first = std::min(ink.first, i);
                ink.last = i;
            }
    return ink;
}

// Rounded to the nearest integer, halves to even, as every "nearest" of the reader.
int nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

struct Channels {
    int r, g, b;
};

// The channels of hue group 0..9 from a level's palette colour already divided by the step.
Channels groupChannels(int group, int r, int g, int b) {
    switch (group) {
        case 0:
            return {r, g, b};
        case 1:
            return {r, 0, 0};
        case 2:
            return {0, g, 0};
        case 3:
            return {0, 0, b};
        case 4:
            return {r, g, 0};
        case 5:
            return {0, g, b};
        case 6:
            return {r, 0, b};
        case 7:
            return {r, nearest(g * 0.7), nearest(b * 0.3)};
        case 8:
            return {nearest(r * 0.3), nearest(g * 0.7), b};
        default:
            return {nearest(r * 0.7), g, nearest(b * 0.7)};
    }
}

}  // namespace

const FontTable& fontTable() {
    return state.font;
}
const ShadeTable& shadeTable() {
    return state.shades;
}

void fillShadeTable(ShadeTable& table, const uint8_t* palette) {
    table = ShadeTable{};
    for (int colour = 1; colour <= 30; ++colour) {
        int group = (colour - 1) / 3;
        double divisor = 1.0 + 0.5 * ((colour - 1) % 3);
        for (int level = 0; level < SHADE_LEVELS; ++level) {
            const uint8_t* rgb = palette + level * 3;
            Channels c = groupChannels(group, static_cast<int>(std::floor(rgb[0] / divisor)),
                                       static_cast<int>(std::floor(rgb[1] / divisor)),
                                       static_cast<int>(std::floor(rgb[2] / divisor)));
            table.pixels[level * SHADE_COLOURS + colour] = static_cast<uint32_t>(c.r) << 16 |
                                                           static_cast<uint32_t>(c.g) << 8 |
                                                           static_cast<uint32_t>(c.b);
        }
    }
}

void buildShadeTable() {
    const uint8_t* image = assets::readerFontImage();
    for (int i = 0; i < FONT_WIDTH * FONT_HEIGHT; ++i) state.font.levels[i] = image[i];
    fillShadeTable(state.shades, image + FONT_WIDTH * FONT_HEIGHT);
    std::fill(std::begin(state.glyphResolved), std::end(state.glyphResolved), false);
    for (int code = 32; code < 256; ++code)
        for (int face = 1; face <= 2; ++face)
            state.ink[code - 32][face - 1] = findInk(code, face);
}

const GlyphInk& glyphInk(int code, int face) { return state.ink[code - 32][face - 1]; }

const uint32_t* resolvedGlyph(int code, int face, int colour) {
    const int slot = ((code - 32) * 2 + face - 1) * (SHADE_COLOURS + 1) + colour;
    uint32_t* pixels = state.glyphPixels[slot];
    if (!state.glyphResolved[slot]) {
        for (int i = 0; i < GLYPH_HEIGHT; ++i)
            for (int j = 0; j < GLYPH_WIDTH; ++j)
                pixels[i * GLYPH_WIDTH + j] =
                    state.shades.pixels[glyphLevel(code, face, i, j) * SHADE_COLOURS + colour];
        state.glyphResolved[slot] = true;
    }
    return pixels;
}

}  // namespace reader
