// Intro text layer: the wave and gradient tables, the embossed title lines and the reflected wave
// scroller. Owns the tables (rebuilt every frame) and the scroller's position. Main thread only,
// called by the shell's intro loop after the bars and the stars.
#include "gfx/intro_text.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "app/content_store.h"
#include "app/shell_state.h"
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

void plot(int32_t x, int32_t y, uint32_t colour) {
    framePixels()[y * FRAME_WIDTH + x] = colour;
}

// Glyph offset of a character: (code - 32) * 32 after upper-casing, or -1 where the font has none.
int32_t glyphOffset(unsigned char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    int32_t g = c * GLYPH - 1024;
    return g >= 0 && g < SCROLLER_WIDTH ? g : -1;
}

void fillWaveColumns(double t) {
    for (int k = 0; k < WAVE_COLUMNS; ++k) {
        int m = (k + 1) / 2;  // neighbouring columns share a step, which halves the wave's detail
        double a = std::sin((m - 2.5 * t) * WAVE_R * 1.5);
        double b = std::sin((m - 4 * t) * WAVE_R);
        state.tables.WaveTop[k] = rounded(a * 100 + b * 73 + 310);
        state.tables.ReflectionTop[k] = rounded(592 - (a * 30 + b * 48));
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

void fillGradientRows(double t) {
    double fade = 1.0;
    for (int k = 0; k < GRADIENT_TABLE_ROWS; ++k) {
        state.tables.TitleGradient[k] =
            colourWord(titleLevel(k + t), titleLevel(k + 20 + t), titleLevel(k + 40 + t));
        state.tables.FaceGradient[k] =
            colourWord(faceLevel(k), faceLevel(k + 50), faceLevel(k + 100));
        state.tables.ReflectionGradient[k] =
            colourWord(reflectionLevel(-10 - k, fade), reflectionLevel(-90 - k, fade),
                       reflectionLevel(-170 - k, fade));
        if (k > FADE_FROM_ROW) fade = std::max(fade - FADE_STEP, 0.0);
    }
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
    const double t = app::shellState().introPhase;
    fillWaveColumns(t);
    fillGradientRows(t);
}

void DrawTitleLines() {
    const app::IssueTexts& texts = app::issueTexts();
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
    for (int32_t j = first; j < lastShadow; ++j)
        for (int32_t r = 0; r < GLYPH; ++r)
            if (scrollerPixelSet(f, g + j, r)) plot(x + j + 1, y + r + 1, SHADOW);
    for (int32_t j = first; j < last; ++j)
        for (int32_t r = 0; r < GLYPH; ++r)
            if (scrollerPixelSet(f, g + j, r)) plot(x + j - 1, y + r - 1, HIGHLIGHT);
    for (int32_t j = first; j < last; ++j)
        for (int32_t r = 0; r < GLYPH; ++r)
            if (scrollerPixelSet(f, g + j, r))
                plot(x + j, y + r, state.tables.TitleGradient[y + r]);
}

void DrawScroller() {
    ScrollerState& s = state.scroller;
    const std::string& text = app::issueTexts().introScroller;
    const double now = introClock();
    const double step = std::min(app::shellState().introFrameStep, MAX_SCROLL_STEP);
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
    const ScrollerFont& f = scrollerFont();
    const WaveTables& t = state.tables;
    const int32_t first = std::max(0, 1 - x);
    const int32_t last = std::min(GLYPH, FRAME_WIDTH - 1 - x);  // columns up to 798
    // Reflection: the glyph upside down, three passes offset by 20 rows in the gradient.
    const int32_t offsets[3] = {20, -20, 0};
    const int32_t shifts[3] = {1, -1, 0};
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t j = first; j < last; ++j) {
            int32_t c = x + j, yb = t.ReflectionTop[c];
            for (int32_t r = 0; r < GLYPH && yb + r <= REFLECTION_LAST_ROW; ++r)
                if (scrollerPixelSet(f, g + j, GLYPH - 1 - r))
                    plot(c + shifts[pass], yb + r + shifts[pass],
                         t.ReflectionGradient[yb + r + offsets[pass]]);
        }
    // Upright: shadow, highlight, then the face.
    const uint32_t fixed[2] = {SHADOW, HIGHLIGHT};
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t j = first; j < last; ++j) {
            int32_t c = x + j, yt = t.WaveTop[c];
            for (int32_t r = 0; r < GLYPH; ++r)
                if (scrollerPixelSet(f, g + j, r))
                    plot(c + shifts[pass], yt + r + shifts[pass],
                         pass < 2 ? fixed[pass] : t.FaceGradient[yt + r]);
        }
}

}  // namespace gfx
