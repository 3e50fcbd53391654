// Intro text layer: not built yet; the intro loop already calls each step in its place.
#include "gfx/intro_text.h"

namespace gfx {

void UpdateWaveTables() {}
void DrawTitleLines() {}
void DrawScroller() {}
void setScrollPauseUntil(double) {}

}  // namespace gfx
