// Intro effects: the top gradient, the raster bars, the star field and the noise transitions.
// Owns the star field and the intro's clock and presenter hooks; everything runs on the main
// thread, called by the shell's intro start, intro loop and transition to the reader.
#include "gfx/intro_effects.h"

#include <algorithm>
#include <cmath>

#include "content/shell_state.h"
#include "display/display_window.h"
#include "gfx/frame.h"
#include "platform/clock.h"

namespace gfx {
namespace {

constexpr int GRADIENT_ROWS = 50;
constexpr int BAR_ROWS = 32;
constexpr int BAR_PAIRS = 7;
constexpr int STARS_PER_LAYER = 100;
constexpr double LAYER_SPEED[3] = {0.6, 1.2, 1.8};
constexpr uint32_t LAYER_CORE[3] = {0x222222, 0x444444, 0x999999};
constexpr uint32_t LAYER_RIM[3] = {0x111111, 0x222222, 0x444444};
constexpr double NOISE_SECONDS = 0.5;

struct EffectsState {
    StarField field{};
    double (*clock)() = platform::now;
    int (*present)(const uint32_t*) = display::UpdateDisplay;
};
EffectsState state;

void fillRows(int32_t first, int32_t count, uint32_t colour) {
    uint32_t* row = framePixels() + first * FRAME_WIDTH;
    std::fill(row, row + count * FRAME_WIDTH, colour);
}

void plot(int32_t x, int32_t y, uint32_t colour) {
    framePixels()[y * FRAME_WIDTH + x] = colour;
}

int32_t rounded(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

void plotStar(int32_t px, int32_t py, uint32_t core, uint32_t rim) {
    plot(px, py, core);
    plot(px + 1, py, core);
    plot(px, py + 1, core);
    plot(px + 1, py + 1, core);
    plot(px + 2, py, rim);
    plot(px + 2, py + 1, rim);
    plot(px - 1, py, rim);
    plot(px - 1, py + 1, rim);
    plot(px, py - 1, rim);
    plot(px + 1, py - 1, rim);
    plot(px, py + 2, rim);
    plot(px + 1, py + 2, rim);
}

// The colour each frame row gets from the bars drawn so far, and whether any bar covers it.
struct BarRows {
    uint32_t colour[FRAME_HEIGHT]{};
    bool covered[FRAME_HEIGHT]{};
};

// A bar's blue level rises by `step` for half its rows and falls back to 0.
void markBarRows(int32_t step, int32_t top, BarRows& rows) {
    int32_t level = 0;
    for (int32_t r = 0; r < BAR_ROWS; ++r) {
        level += r < BAR_ROWS / 2 ? step : -step;
        // The bars' own tops keep them below row 275; the upper test guards other callers.
        if (top + r >= 0 && top + r < FRAME_HEIGHT) {
            rows.colour[top + r] = static_cast<uint32_t>(level);
            rows.covered[top + r] = true;
        }
    }
}

void fillBarRows(const BarRows& rows) {
    for (int32_t row = 0; row < FRAME_HEIGHT; ++row)
        if (rows.covered[row]) fillRows(row, 1, rows.colour[row]);
}

uint32_t randomChannel() {
    return static_cast<uint32_t>(rounded(platform::random() * 255));
}

}  // namespace

StarField& starField() {
    return state.field;
}

void setIntroClock(double (*clock)()) {
    state.clock = clock ? clock : platform::now;
}

void setIntroPresenter(int (*present)(const uint32_t*)) {
    state.present = present ? present : display::UpdateDisplay;
}

double introClock() {
    return state.clock();
}

void InitStars() {
    for (IntroStar& s : state.field.stars) {
        s.x = platform::random() * 800;
        s.y = platform::random() * 470 + 22;
    }
}

void ClearIntroFrame() {
    fillRows(0, 1, 0);
    for (int32_t row = 1; row <= GRADIENT_ROWS; ++row)
        fillRows(row, 1, static_cast<uint32_t>(150 - 3 * (row - 1)));
    fillRows(GRADIENT_ROWS + 1, FRAME_HEIGHT - GRADIENT_ROWS - 1, 0);
}

void DrawRasterBars() {
    // Later bars cover earlier ones, so each row is filled once, with the last bar's level there.
    BarRows rows;
    const double phase = content::shellState().introPhase;
    for (int32_t i = 1; i <= BAR_PAIRS; ++i) {
        // Degree-like phase units, with pi taken as 3.14.
        double s = std::sin((4 * i + phase) * 3.14 / 90);
        markBarRows(2 * i, rounded(s * 100 + 375), rows);
        markBarRows(i, rounded(s * -80 + 595), rows);
    }
    fillBarRows(rows);
}

void DrawRasterBar(int32_t step, int32_t top) {
    BarRows rows;
    markBarRows(step, top, rows);
    fillBarRows(rows);
}

void DrawStars() {
    const double frameStep = content::shellState().introFrameStep;
    const double speed[3] = {LAYER_SPEED[0] * frameStep, LAYER_SPEED[1] * frameStep,
                             LAYER_SPEED[2] * frameStep};
    for (int n = 0; n < STAR_COUNT; ++n) {
        IntroStar& s = state.field.stars[n];
        // Compared as doubles: an unlimited frame step can carry x far beyond any int.
        double px = std::floor(s.x);
        double py = std::floor(s.y);
        int layer = n / STARS_PER_LAYER;
        s.x += speed[layer];
        if (px > 4 && px < 796)
            plotStar(static_cast<int32_t>(px), static_cast<int32_t>(py), LAYER_CORE[layer],
                     LAYER_RIM[layer]);
        if (s.x > 800) s.x -= 800;
    }
}

void NoiseTransition(int32_t band) {
    const double start = state.clock();
    do {
        for (int32_t top = 0; top < FRAME_HEIGHT; top += band) {
            uint32_t red = randomChannel();
            uint32_t green = randomChannel();
            uint32_t blue = randomChannel();
            fillRows(top, std::min(band, FRAME_HEIGHT - top), red << 16 | green << 8 | blue);
        }
        state.present(framePixels());
        platform::sleepMs(1);
    } while (state.clock() < start + NOISE_SECONDS);
}

}  // namespace gfx
