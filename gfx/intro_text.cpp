// Intro text layer: the wave and gradient tables, the embossed title lines and the reflected wave
// scroller. Owns the tables (rebuilt every frame) and the scroller's position. Main thread only,
// called by the shell's intro loop after the bars and the stars.
#include "gfx/intro_text.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "gfx/intro_effects.h"

namespace gfx {
namespace {

constexpr int GLYPH = 32;
constexpr int TITLE_LINES = 9;
constexpr uint32_t SHADOW = 0x444444;
constexpr uint32_t HIGHLIGHT = 0xFFFFFF;
constexpr double MAX_SCROLL_STEP = 5.0;
constexpr double PAUSE_SECONDS = 4.0;
constexpr char PAUSE_MARKER = 'a';
// Degrees to radians with pi taken as 3.143, and twelve times that; used exactly as written.
constexpr double WAVE_R = 0.00873055555555556;
constexpr double WAVE_Q = 0.104766666666667;
constexpr double FADE_STEP = 0.015;
constexpr int FADE_FROM_ROW = 520;
// The reflection stops two rows short of the bottom so its shadow pass stays inside the frame.
constexpr int REFLECTION_LAST_ROW = 597;

struct TextState {
    WaveTables tables{};
    ScrollerState scroller{};
};
TextState state;

int32_t rounded(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

uint32_t colourWord(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}

// Glyph columns first..last - 1 (clamped to 0..32) as bits.
uint32_t columnsFromTo(int32_t first, int32_t last) {
    const auto upTo = [](int32_t n) { return (uint64_t{1} << std::clamp(n, 0, GLYPH)) - 1; };
    return static_cast<uint32_t>(upTo(last) & ~upTo(first));
}

// Row r of the glyph at font column g, bit j for column g + j; rows outside the glyph are empty.
uint32_t glyphRow(const ScrollerFont& f, int32_t g, int32_t r) {
    if (r < 0 || r >= GLYPH) return 0;
    const uint32_t* words = f.rowColumns[r] + g / 32;
    return static_cast<uint32_t>((words[0] | uint64_t{words[1]} << 32) >> g % 32);
}

// Writes colour to frame[base + b] for every bit b set in columns, a run of neighbours at a time.
void fillRuns(uint32_t* frame, int32_t base, uint64_t columns, uint32_t colour) {
    while (columns != 0) {
        const int first = std::countr_zero(columns);
        const int count = std::countr_one(columns >> first);
        std::fill_n(frame + base + first, count, colour);
        columns &= ~(((uint64_t{1} << count) - 1) << first);
    }
}

// Writes colourOf(r) r rows below `top` for every bit r set in `rows`, lowest row first.
template <typename ColourOf>
void plotRows(uint32_t* top, uint32_t rows, ColourOf colourOf) {
    for (; rows != 0; rows &= rows - 1) {
        const int r = std::countr_zero(rows);
        top[r * FRAME_WIDTH] = colourOf(r);
    }
}

// Glyph offset of a character: (code - 32) * 32 after upper-casing, or -1 where the font has none.
int32_t glyphOffset(unsigned char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    int32_t g = c * GLYPH - 1024;
    return g >= 0 && g < SCROLLER_WIDTH ? g : -1;
}

void fillWaveColumns(double t) {
    // Neighbouring columns share a step, which halves the wave's detail: column k takes step
    // (k + 1) / 2.
    constexpr int STEPS = WAVE_COLUMNS / 2 + 1;
    int32_t waveTop[STEPS], reflectionTop[STEPS];
    for (int m = 0; m < STEPS; ++m) {
        double a = std::sin((m - 2.5 * t) * WAVE_R * 1.5);
        double b = std::sin((m - 4 * t) * WAVE_R);
        waveTop[m] = rounded(a * 100 + b * 73 + 310);
        reflectionTop[m] = rounded(592 - (a * 30 + b * 48));
    }
    for (int k = 0; k < WAVE_COLUMNS; ++k) {
        state.tables.WaveTop[k] = waveTop[(k + 1) / 2];
        state.tables.ReflectionTop[k] = reflectionTop[(k + 1) / 2];
    }
}

int32_t titleLevel(double u) {
    return rounded(std::sin(u * WAVE_Q * 0.25) * 90 + 125);
}
int32_t faceLevel(double u) {
    return rounded(std::sin(u * WAVE_Q * 0.25) * 100 + 150);
}
int32_t reflectionLevel(double u, double fade) {
    return static_cast<int32_t>(std::floor((std::sin(u * WAVE_Q * 0.25) * 50 + 100) * fade));
}

// The face and reflection gradients do not move with the phase: they are worked out once.
struct FixedGradients {
    uint32_t face[GRADIENT_TABLE_ROWS]{};
    uint32_t reflection[GRADIENT_TABLE_ROWS]{};
};

FixedGradients makeFixedGradients() {
    FixedGradients g;
    double fade = 1.0;
    for (int k = 0; k < GRADIENT_TABLE_ROWS; ++k) {
        g.face[k] = colourWord(faceLevel(k), faceLevel(k + 50), faceLevel(k + 100));
        g.reflection[k] = colourWord(reflectionLevel(-10 - k, fade), reflectionLevel(-90 - k, fade),
                                     reflectionLevel(-170 - k, fade));
        if (k > FADE_FROM_ROW) fade = std::max(fade - FADE_STEP, 0.0);
    }
    return g;
}

const FixedGradients& fixedGradients() {
    static const FixedGradients gradients = makeFixedGradients();
    return gradients;
}

void fillGradientRows(double t) {
    // Green and blue read the red level 20 and 40 rows further on.
    constexpr int SPREAD = 40;
    int32_t level[GRADIENT_TABLE_ROWS + SPREAD];
    for (int k = 0; k < GRADIENT_TABLE_ROWS + SPREAD; ++k) level[k] = titleLevel(k + t);
    for (int k = 0; k < GRADIENT_TABLE_ROWS; ++k)
        state.tables.TitleGradient[k] = colourWord(level[k], level[k + 20], level[k + SPREAD]);
    const FixedGradients& fixed = fixedGradients();
    std::copy(std::begin(fixed.face), std::end(fixed.face), state.tables.FaceGradient);
    std::copy(std::begin(fixed.reflection), std::end(fixed.reflection),
              state.tables.ReflectionGradient);
}

}  // namespace

const WaveTables& waveTables() {
    return state.tables;
}
ScrollerState& scrollerState() {
    return state.scroller;
}
void resetScroller() {
    state.scroller = ScrollerState{};
}
void setScrollPauseUntil(double clockReading) {
    state.scroller.ScrollPauseUntil = clockReading;
}

void UpdateWaveTables() {
    const double t = content::shellState().introPhase;
    fillWaveColumns(t);
    fillGradientRows(t);
}

void DrawTitleLines() {
    const content::IssueTexts& texts = content::issueTexts();
    for (int n = 1; n <= TITLE_LINES; ++n) DrawTitleLine(texts.introInfoLines[n], 33 * n + 60);
}

void DrawTitleLine(std::string_view line, int32_t y) {
    // Centred by the whole line's length, even where some characters have no glyph.
    int32_t x = 400 - static_cast<int32_t>(line.size()) * 16;
    for (char c : line) {
        int32_t g = glyphOffset(static_cast<unsigned char>(c));
        if (g < 0) continue;
        DrawTitleGlyph(g, x, y);
        x += GLYPH;
    }
}

void DrawTitleGlyph(int32_t g, int32_t x, int32_t y) {
    assert(y >= 1 && y + GLYPH < FRAME_HEIGHT);
    const ScrollerFont& f = scrollerFont();
    const int32_t first = std::max(0, 1 - x);
    const int32_t last = std::min(GLYPH, FRAME_WIDTH - x);  // one past the last column drawn
    // The shadow of column 799 would land on column 800, which the frame does not have.
    const int32_t lastShadow = std::min(last, FRAME_WIDTH - 1 - x);
    const uint32_t drawn = columnsFromTo(first, last), shadowed = columnsFromTo(first, lastShadow);
    const uint32_t* gradient = state.tables.TitleGradient;
    uint32_t* frame = framePixels();
    // The shadow (one row down and one column right), the highlight (one up and one left) and the
    // face drawn in that order leave each pixel the colour of the last that covers it, so every
    // frame row is written once. Bit b stands for column x - 1 + b.
    for (int32_t row = -1; row <= GLYPH; ++row) {
        const uint64_t shadow = uint64_t{glyphRow(f, g, row - 1) & shadowed} << 2;
        const uint64_t highlight = glyphRow(f, g, row + 1) & drawn;
        const uint64_t face = uint64_t{glyphRow(f, g, row) & drawn} << 1;
        const int32_t base = (y + row) * FRAME_WIDTH + x - 1;
        fillRuns(frame, base, face, gradient[y + row]);
        fillRuns(frame, base, highlight & ~face, HIGHLIGHT);
        fillRuns(frame, base, shadow & ~(face | highlight), SHADOW);
    }
}

void DrawScroller() {
    ScrollerState& s = state.scroller;
    const std::string& text = content::issueTexts().introScroller;
    const double now = introClock();
    const double step = std::min(content::shellState().introFrameStep, MAX_SCROLL_STEP);
    if (now > s.ScrollPauseUntil) s.ScrollOffset -= step;
    if (s.ScrollOffset < -GLYPH) {
        ++s.ScrollIndex;
        if (s.ScrollIndex <= static_cast<int32_t>(text.size()) &&
            text[s.ScrollIndex - 1] == PAUSE_MARKER)
            s.ScrollPauseUntil = now + PAUSE_SECONDS;
        if (s.ScrollIndex > static_cast<int32_t>(text.size())) s.ScrollIndex = 1;
        s.ScrollOffset += GLYPH;
    }
    std::string_view shown(text);
    size_t first = std::min(static_cast<size_t>(s.ScrollIndex - 1), shown.size());
    DrawScrollerText(shown.substr(first, SCROLL_CHARACTERS),
                     static_cast<int32_t>(std::floor(s.ScrollOffset)));
}

void DrawScrollerText(std::string_view text, int32_t x) {
    for (char c : text) {
        int32_t g = c == PAUSE_MARKER ? 0 : glyphOffset(static_cast<unsigned char>(c));
        if (g < 0) continue;
        DrawWaveGlyph(g, x);
        x += GLYPH;
    }
}

void DrawWaveGlyph(int32_t g, int32_t x) {
    const uint32_t* rows = scrollerFont().columnRows + g;
    const WaveTables& t = state.tables;
    uint32_t* frame = framePixels();
    const int32_t first = std::max(0, 1 - x);
    const int32_t last = std::min(GLYPH, FRAME_WIDTH - 1 - x);  // columns up to 798
    // Reflection: the glyph upside down, three passes offset by 20 rows in the gradient.
    const int32_t offsets[3] = {20, -20, 0};
    const int32_t shifts[3] = {1, -1, 0};
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t j = first; j < last; ++j) {
            const int32_t c = x + j, yb = t.ReflectionTop[c];
            // Glyph row q lands on row yb + 31 - q, drawn only down to REFLECTION_LAST_ROW.
            const int32_t lowestRow = std::max(0, yb + GLYPH - 1 - REFLECTION_LAST_ROW);
            if (lowestRow >= GLYPH) continue;
            const uint32_t shown = rows[j] >> lowestRow << lowestRow;
            const int32_t bottom = yb + GLYPH - 1;
            const int32_t pixel = (bottom + shifts[pass]) * FRAME_WIDTH + c + shifts[pass];
            for (uint32_t m = shown; m != 0; m &= m - 1) {
                const int q = std::countr_zero(m);
                frame[pixel - q * FRAME_WIDTH] = t.ReflectionGradient[bottom - q + offsets[pass]];
            }
        }
    // Upright: shadow, highlight, then the face.
    const uint32_t fixed[2] = {SHADOW, HIGHLIGHT};
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t j = first; j < last; ++j) {
            const int32_t c = x + j, yt = t.WaveTop[c];
            uint32_t* top = frame + (yt + shifts[pass]) * FRAME_WIDTH + c + shifts[pass];
            if (pass < 2) {
                const uint32_t colour = fixed[pass];
                plotRows(top, rows[j], [colour](int) { return colour; });
            } else {
                const uint32_t* gradient = t.FaceGradient + yt;
                plotRows(top, rows[j], [gradient](int r) { return gradient[r]; });
            }
        }
}

}  // namespace gfx
