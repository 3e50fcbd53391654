// What differs between the two skins on the reader screen, in one table: where the text window,
// the wipes and the ticker end or sit, the scroll bar's place and colours, the buttons' colours and
// the note bars' drop. Constant; read by the reader's drawing on the main thread.
#pragma once

#include "gfx/frame.h"

namespace reader {

// A box blended over the frame: alpha (0..256) and colour.
struct BoxColour {
    int alpha, red, green, blue;
};

// The scroll bar's thumb columns, the glow box's and the resting box's colour, and the horizontal
// shift of the bar's hot zone.
struct ThumbPlace {
    int x, w;
    int red, green, blue;
    int baseRed, baseGreen, baseBlue;
    int zoneShift;
};

struct SkinGeometry {
    int textClipBottom;  // last frame row the page text reaches
    int wipeRows;        // rows the wipe stripes cover below their top, less one
    int tickerY;
    ThumbPlace thumb;
    BoxColour activeButton;
    BoxColour glowingButton;  // alpha is the button's glow
    int barDrop;              // rows the note bars sit lower than on the first skin
};

// [0] the first skin ("Grunge"), [1] the second ("Carbon").
constexpr SkinGeometry SKIN_GEOMETRY[2] = {
    {569, 377, 123, {779, 8, 100, 125, 200, 100, 150, 250, 0}, {125, 125, 70, 20},
     {0, 30, 50, 125}, 0},
    {570, 378, 124, {783, 9, 100, 150, 250, 50, 150, 250, 5}, {95, 100, 150, 250},
     {0, 50, 100, 250}, 2},
};

// 0 under the first skin, 1 under the second.
inline int skinIndex() { return gfx::activeSkin() == 1 ? 0 : 1; }

// The active skin's row of the table.
inline const SkinGeometry& skinGeometry() { return SKIN_GEOMETRY[skinIndex()]; }

}  // namespace reader
