// Intro effects: not built yet; the intro loop already calls each in its place.
#include "gfx/intro_effects.h"

namespace gfx {

void InitStars() {}
void ClearIntroFrame() {}
void DrawRasterBars() {}
void DrawRasterBar(int32_t, int32_t) {}
void DrawStars() {}
void NoiseTransition(int32_t) {}

}  // namespace gfx
