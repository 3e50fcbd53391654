// Scrolling: not built yet; the reader loop already calls each step in its place.
#include "reader/scrolling.h"

namespace reader {

int topLine() { return 0; }
void setPixelOffset(int) {}
void setWheelReadings(double, double) {}
void scrollByKeysAndWheel() {}
void scrollByPageKeys() {}
void drawScrollThumb() {}
void dragScrollBar() {}

}  // namespace reader
