// The reader's mouse sample and click latch, taken from the display once a frame. A press becomes
// at most one action; the latch holds until the button is up at a frame's end. Main thread only.
#include "reader/mouse.h"

#include <algorithm>
#include <cstdint>

#include "display/display_window.h"

namespace reader {
namespace {

constexpr int MOUSE_MAX_X = 789;  // keeps the whole 11 x 11 pointer on the frame
constexpr int MOUSE_MAX_Y = 589;

struct MouseState {
    int x = 0;
    int y = 0;
    int down = 0;
    int clickLatch = 0;
};
MouseState mouse;

}  // namespace

int mouseX() { return mouse.x; }
int mouseY() { return mouse.y; }
int mouseDown() { return mouse.down; }
int clickLatch() { return mouse.clickLatch; }

bool pressPending() { return mouse.down == 1 && mouse.clickLatch != 1; }
void latchClick() { mouse.clickLatch = 1; }

void resetMouse() { mouse = MouseState{}; }

void sampleMouse() {
    // A tap's press and release can both fall between two samples: it is still one press. A
    // release since the last sample frees the latch even when the button is down again.
    const int32_t events = display::TakeLeftButtonEvents();
    const int32_t held = display::GetLeftButton();
    if ((held == 0 || (events & display::LEFT_RELEASED)) && mouse.clickLatch == 1)
        mouse.clickLatch = 0;
    mouse.x = std::clamp(display::GetMouseX(), 1, MOUSE_MAX_X);
    mouse.y = std::clamp(display::GetMouseY(), 1, MOUSE_MAX_Y);
    mouse.down = held == 1 || (events & display::LEFT_PRESSED) ? 1 : 0;
}

}  // namespace reader
