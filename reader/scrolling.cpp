// Scrolling: the scroll position record, which the page decoder resets and the text drawing reads.
// The keys, the wheel and the scroll bar are not built yet; the reader loop already calls each
// step in its place.
#include "reader/scrolling.h"

namespace reader {
namespace {

struct ScrollState {
    int topLine = 0;
    int pixelOffset = 0;
};
ScrollState scroll;

}  // namespace

int topLine() {
    return scroll.topLine;
}
int pixelOffset() {
    return scroll.pixelOffset;
}
void setTopLine(int line) {
    scroll.topLine = line;
}
void setPixelOffset(int offset) {
    scroll.pixelOffset = offset;
}
void setWheelReadings(double, double) {}
void scrollByKeysAndWheel() {}
void scrollByPageKeys() {}
void drawScrollThumb() {}
void dragScrollBar() {}

}  // namespace reader
