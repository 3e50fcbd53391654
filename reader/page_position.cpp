// The page position record. Main thread only.
#include "reader/page_position.h"

namespace reader {
namespace {

struct PagePosition {
    int topLine = 0;
    int pixelOffset = 0;
};
PagePosition position;

}  // namespace

int topLine() { return position.topLine; }
int pixelOffset() { return position.pixelOffset; }
void setTopLine(int line) { position.topLine = line; }
void setPixelOffset(int offset) { position.pixelOffset = offset; }

}  // namespace reader
