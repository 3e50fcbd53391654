// The scrolling of the page on show by its keys, the wheel and the scroll bar; the position they
// move is in page_position.h. Main thread only.
#pragma once

#include "reader/page_position.h"

namespace reader {

// Whether the scroll bar is being dragged.
int dragActive();

// Back to the start values: line 0, offset 0, no drag, no glow, both wheel readings 0.
void resetScrollState();

// Down held, then Up held (6 pixels a frame, a line every second frame), then the wheel (4 lines a
// notch); never past the page's ends. Called before anything is drawn.
void scrollByKeysAndWheel();

// Page Up and Page Down move by the rows the text window shows uncut whatever their glyphs (rows 2
// to 31 of the 33 it draws at a pixel offset of 0; row 32 loses its cells' last pixel row on the
// first skin), so paging from the top shows every line of a page whole on some screen.
constexpr int PAGE_KEY_LINES = 30;

// Page Up and Page Down (PAGE_KEY_LINES lines), End and Home, each when newly pressed; after
// presentation.
void scrollByPageKeys();

// The translucent thumb at the scroll position, on pages of more than 33 lines.
void drawScrollThumb();

// The scroll bar's hover, click and drag: a press on the track jumps there and a held button
// drags even outside it; sets the hover pointer over the bar.
void dragScrollBar();

}  // namespace reader
