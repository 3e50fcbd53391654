// The intro's text layer: nine embossed title lines and the reflected sine-wave scroller, with the
// wave and gradient tables rebuilt every frame and the scroller's position. Main thread only;
// reads the shell's intro clocks, the intro texts and the intro clock of intro_effects.h.
#pragma once
#include <cstdint>
#include <string_view>

namespace gfx {

constexpr int WAVE_COLUMNS = 801;         // columns 0..800
constexpr int GRADIENT_TABLE_ROWS = 631;  // rows 0..630
constexpr int SCROLL_CHARACTERS = 28;

// Rebuilt by UpdateWaveTables: glyph tops per screen column (upright 137..483, reflected
// 514..670) and face colours per screen row.
struct WaveTables {
    int32_t WaveTop[WAVE_COLUMNS]{};
    int32_t ReflectionTop[WAVE_COLUMNS]{};
    uint32_t TitleGradient[GRADIENT_TABLE_ROWS]{};
    uint32_t FaceGradient[GRADIENT_TABLE_ROWS]{};
    uint32_t ReflectionGradient[GRADIENT_TABLE_ROWS]{};
};

// Where the scroller stands: the 1-based index of the first character drawn, the column it is
// drawn at (-32..0) and the clock reading up to which it stands still.
struct ScrollerState {
    int32_t ScrollIndex = 1;
    double ScrollOffset = 0.0;
    double ScrollPauseUntil = 0.0;
};

const WaveTables& waveTables();
ScrollerState& scrollerState();

// Back to the first character at column 0, not paused.
void resetScroller();

// The scroller stands still while the clock is at or below this reading.
void setScrollPauseUntil(double clockReading);

// Recomputes the wave and gradient tables from the intro phase.
void UpdateWaveTables();

// Draws the nine title lines, each centred at 32 pixels per character on row 33 * n + 60.
void DrawTitleLines();

// Draws one title line at row y, centred by its whole length; letters as capitals, characters
// without a glyph skipped without taking room. An empty line draws nothing.
void DrawTitleLine(std::string_view line, int32_t y);

// Draws glyph offset g (0..1856) embossed at (x, y) in the title gradient; glyph columns at screen
// column 0 or at 800 and beyond are left out. y must keep the glyph and its shadow inside the
// frame.
void DrawTitleGlyph(int32_t g, int32_t x, int32_t y);

// Advances the scroller by the frame step (at most 5 pixels, none while paused), moves on by one
// character when the first has left, and draws its 28 characters.
void DrawScroller();

// Draws text on the wave from column x: "a" as a blank glyph, other letters as capitals, and
// characters without a glyph skipped without taking room.
void DrawScrollerText(std::string_view text, int32_t x);

// Draws glyph offset g on the wave with its reflection; only screen columns 1..798 are drawn.
void DrawWaveGlyph(int32_t g, int32_t x);

}  // namespace gfx
