// The intro's background effects: top gradient, swinging raster bars, star field and the noise
// transitions around the intro. Main thread only; reads the shell's intro clocks.
#pragma once
#include <cstdint>

namespace gfx {

// Places the 300 stars at random (before the generator is seeded, so the layout never varies).
void InitStars();

// Clears the frame to black with the blue gradient in rows 1..50.
void ClearIntroFrame();

// Draws the fourteen bars for the current intro phase.
void DrawRasterBars();

// Draws one 32-row bar whose blue level climbs by step for 16 rows and falls back.
void DrawRasterBar(int32_t step, int32_t top);

// Plots every star, then moves it by its layer's speed.
void DrawStars();

// Half a second of random-coloured bands of the given height, presenting every pass.
void NoiseTransition(int32_t band);

}  // namespace gfx
