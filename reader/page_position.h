// Where the page on show stands: the page line in visible row 0 and the pixel offset added to
// every visible row. Set by the page decoder and the scrolling, read by the text drawing and the
// composition. Main thread only.
#pragma once

namespace reader {

// Both 0 after every page decode and at the start.
int topLine();
int pixelOffset();
void setTopLine(int line);
void setPixelOffset(int offset);

}  // namespace reader
