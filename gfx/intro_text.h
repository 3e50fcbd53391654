// The intro's text layer: nine embossed title lines and the reflected sine-wave scroller.
// Main thread only; reads the shell's intro clocks and the intro texts.
#pragma once

namespace gfx {

// Recomputes the wave and gradient tables from the intro phase.
void UpdateWaveTables();

// Draws the nine title lines.
void DrawTitleLines();

// Advances the scroller by the frame step (unless paused) and draws it.
void DrawScroller();

// The scroller stands still while the clock is at or below this reading.
void setScrollPauseUntil(double clockReading);

}  // namespace gfx
