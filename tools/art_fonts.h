// Fonts of the build's artwork generator: glyph art read from text files, the reader font picture
// (two shaded faces in 9 x 12 cells), the scroller font picture (8 x 8 art doubled twice into
// 32 x 32 masks) and label text drawn onto the skins. Host-side only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace art {

// Glyph art by character code: rows of text, one character per pixel.
using GlyphSet = std::map<int, std::vector<std::string>>;

// Reads '@code' blocks of rows from path; false (with a one-line reason in error) on a missing
// file, a bad code or rows of unequal width.
bool readGlyphs(const std::string& path, GlyphSet& glyphs, std::string& error);

// The reader font picture: 2048 x 28 index bytes, then the 768-byte palette.
bool buildReaderFont(const GlyphSet& regular, const GlyphSet& bold, const GlyphSet& shapes,
                     std::vector<uint8_t>& image, std::string& error);

// The scroller font picture: 1888 x 32 index bytes (0 or 255), then the palette.
bool buildScrollerFont(const GlyphSet& art, std::vector<uint8_t>& image, std::string& error);

// Label text: glyphs packed by their ink with `gap` pixels between them (a space is 3 pixels).
int labelWidth(const GlyphSet& face, const std::string& text, int gap);
int labelHeight(const GlyphSet& face, const std::string& text);
// Draws text with the top of its ink at y; weight t blends the colour in.
void drawLabel(Canvas& c, const GlyphSet& face, const std::string& text, int x, int y, int gap,
               Rgb colour, float t);

// Glyph art doubled in size `times` times with edge-aware smoothing (once for the skins'
// lettering, twice for the scroller font).
std::vector<std::string> doubledGlyph(const std::vector<std::string>& rows, int times);

}  // namespace art
