// The scroll position of the page on show and its keys, wheel and scroll bar. Main thread only.
#pragma once

namespace reader {

// Page line shown in visible row 0, and the pixel offset added to every visible row. Both 0 after
// every page decode.
int topLine();
int pixelOffset();
void setTopLine(int line);
void setPixelOffset(int offset);

// Sets both wheel readings (start-up sets them to 0).
void setWheelReadings(double previous, double current);

// Down held, Up held, then the wheel; before anything is drawn.
void scrollByKeysAndWheel();

// Page Up, Page Down, End and Home, each when newly pressed; after presentation.
void scrollByPageKeys();

// The translucent thumb, and its click and drag; only on pages of more than 32 lines.
void drawScrollThumb();
void dragScrollBar();

}  // namespace reader
