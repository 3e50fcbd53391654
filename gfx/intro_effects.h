// The intro's background effects: top gradient, swinging raster bars, star field and the noise
// transitions around the intro, and the clock and presentation the intro's timed steps use.
// Main thread only; reads the shell's intro clocks.
#pragma once
#include <cstdint>

namespace gfx {

constexpr int STAR_COUNT = 300;

// One star of the field, in pixels; star n (1..300) is at stars[n - 1].
struct IntroStar {
    double x = 0.0;
    double y = 0.0;
};

struct StarField {
    IntroStar stars[STAR_COUNT]{};
};

StarField& starField();

// The clock (seconds) and the presentation that NoiseTransition and the scroller use: the
// platform's clock and the display's UpdateDisplay until replaced; nullptr restores them.
void setIntroClock(double (*clock)());
void setIntroPresenter(int (*present)(const uint32_t* pixels));
double introClock();

// Places the 300 stars at random (before the generator is seeded, so the layout never varies).
void InitStars();

// Clears the frame to black with the blue gradient in rows 1..50.
void ClearIntroFrame();

// Draws the fourteen bars for the current intro phase.
void DrawRasterBars();

// Draws one 32-row bar whose blue level climbs by step for 16 rows and falls back; rows outside
// the frame are skipped.
void DrawRasterBar(int32_t step, int32_t top);

// Plots every star whose column lies in 5..795, then moves each by its layer's speed times the
// intro frame step, wrapping past column 800.
void DrawStars();

// Half a second of random-coloured bands of the given height, presenting every pass; at least one
// pass is presented however slow it is.
void NoiseTransition(int32_t band);

}  // namespace gfx
