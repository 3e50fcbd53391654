// The reader screen's skin keys, page wipes and info ticker, and how wipe frames are presented and
// timed. Main thread only.
#pragma once
#include <cstdint>

namespace reader {

// How a frame reaches the screen and how frame time is measured: the display and the platform
// clock in the program, a simulated screen and clock in the offline frame tool.
struct FramePacing {
    int (*present)(const uint32_t* pixels) = nullptr;
    double (*now)() = nullptr;
    void (*sleepMs)(int ms) = nullptr;
};

// The pacing in use; the display's UpdateDisplay and the platform clock until set otherwise.
const FramePacing& framePacing();
void setFramePacing(const FramePacing& pacing);

// Back to the start values: ticker on song 1 at its first character.
void resetComposition();

// F1 selects skin 1, F2 skin 2, when newly pressed; the change shows in the same frame.
void handleSkinKeys();

// The ticker line naming the selected song, one pixel further each frame, a character every nine.
void drawTicker();

// Shows song 1..4 in the ticker, from the start of its text.
void selectTickerSong(int song);

// The ticker's song (1..5), first character shown (1-based) and pixel shift (0..9).
int tickerSong();
int tickerPos();
double tickerShift();

// A wipe frame's content: the reader frame without scroll thumb and pointer.
void redrawPageLayers();

// 75 frames each: black stripes closing over the text window from both edges, and withdrawing
// again over the newly decoded page. No input is read meanwhile; the ticker and clock run on.
void closePageWipe();
void openPageWipe();

// The closing wipe, the decode of page (1..20) and the opening wipe that uncovers it.
void openPage(int page);

}  // namespace reader
