// Constant tables of the embedded pictures: the pointer's codes and colour schemes and the reader
// buttons' rectangles and starting states. Header-only so that the build's artwork generator draws the buttons of
// the skins at exactly the rectangles the reader tests.
#pragma once
#include <cstdint>

namespace gfx {

constexpr int BUTTON_COUNT = 10;

// 11 x 11, row-major; 0 transparent, 1 outline, 2 body, 3 light edge, 4 dark edge. Hot spot (0, 0).
constexpr uint8_t POINTER_CODES[121] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0,  //
    1, 2, 3, 3, 3, 3, 3, 1, 0, 0, 0,  //
    1, 4, 2, 2, 2, 2, 1, 0, 0, 0, 0,  //
    1, 4, 2, 2, 2, 2, 3, 1, 0, 0, 0,  //
    1, 4, 2, 2, 2, 2, 2, 3, 1, 0, 0,  //
    1, 4, 2, 2, 2, 2, 2, 2, 3, 1, 0,  //
    1, 4, 1, 4, 2, 2, 2, 2, 2, 3, 1,  //
    1, 1, 0, 1, 4, 2, 2, 2, 2, 1, 0,  //
    1, 0, 0, 0, 1, 4, 2, 2, 1, 0, 0,  //
    0, 0, 0, 0, 0, 1, 4, 1, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  //
};

// Colour word of codes 0..4 in the normal (first) and the hover (second) scheme.
constexpr uint32_t POINTER_SCHEMES[2][5] = {
    {0, 0x111133, 0x8888AA, 0xCCCCEE, 0x555577},
    {0, 0x221100, 0xDDBB77, 0xFFEEAA, 0x995522},
};

// The order LoadButtonTable takes them in: per button 1..10 the "Grunge" x, y, w, h, the state
// and the glow; then per button 1..10 the "Carbon" x, y, w, h.
constexpr int BUTTON_VALUES[BUTTON_COUNT * 10] = {
    35,  40,  88, 19, 0, 0,  // QUIT
    35,  65,  88, 19, 0, 0,  // CHARTS
    35,  90,  88, 19, 1, 0,  // ARTICLES
    672, 65,  88, 19, 0, 0,  // RULES
    672, 90,  88, 19, 0, 0,  // HELP
    672, 40,  88, 19, 0, 0,  // MUTE
    9,   132, 57, 19, 1, 0,  // MUSIC 1
    73,  132, 57, 19, 0, 0,  // MUSIC 2
    665, 132, 57, 19, 0, 0,  // MUSIC 3
    729, 132, 57, 19, 0, 0,  // MUSIC 4
    25,  49,  76, 19,        //
    25,  73,  76, 19,        //
    25,  97,  76, 19,        //
    698, 73,  76, 19,        //
    698, 97,  76, 19,        //
    698, 49,  76, 19,        //
    18,  137, 43, 8,         //
    79,  137, 44, 8,         //
    669, 137, 44, 8,         //
    733, 137, 43, 8,         //
};

constexpr const char* BUTTON_LABELS[BUTTON_COUNT + 1] = {
    "", "QUIT", "CHARTS", "ARTICLES", "RULES", "HELP", "MUTE", "MUSIC 1", "MUSIC 2", "MUSIC 3", "MUSIC 4"};

struct ButtonRect {
    int x, y, w, h;
};

// Button i's (1..10) initial rectangle under skin 1 ("Grunge") or 2 ("Carbon").
constexpr ButtonRect initialButtonRect(int skin, int i) {
    const int* v = skin == 1 ? &BUTTON_VALUES[(i - 1) * 6] : &BUTTON_VALUES[60 + (i - 1) * 4];
    return {v[0], v[1], v[2], v[3]};
}

// Button i's (1..10) state and glow when the reader starts.
constexpr int initialButtonState(int i) { return BUTTON_VALUES[(i - 1) * 6 + 4]; }
constexpr int initialButtonGlow(int i) { return BUTTON_VALUES[(i - 1) * 6 + 5]; }

}  // namespace gfx
