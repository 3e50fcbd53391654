// The two skin pictures of the artwork generator, painted from their parameter files (seed and
// colours) around the fixed layout the reader draws into: the dark top and text panels, the
// scroll-bar track and the ten labelled buttons at the button table's rectangles. Host-side only.
#pragma once
#include <string>

#include "tools/art_canvas.h"
#include "tools/art_fonts.h"

namespace art {

struct SkinFonts {
    GlyphSet bold;       // button labels
    GlyphSet small;      // labels of buttons too low for the bold face
    GlyphSet lettering;  // 8 x 8 scroller art, doubled for the skins' big lettering
};

// Paints skin 1 ("Grunge") or 2 ("Carbon") from the parameter file and reduces it to 256
// colours; false with a one-line reason in error when the file is missing or lacks a value.
bool paintSkin(int skin, const std::string& paramsPath, const SkinFonts& fonts, IndexedImage& out,
               std::string& error);

}  // namespace art
