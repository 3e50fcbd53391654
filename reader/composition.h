// The skin keys and the info ticker of the reader screen. Main thread only.
#pragma once

namespace reader {

// F1 selects skin 1, F2 skin 2, when newly pressed.
void handleSkinKeys();

// The ticker line naming the selected song, one pixel further each frame.
void drawTicker();

}  // namespace reader
