// The scroll state of the page on show: position, drag and thumb highlight, and the last two wheel
// readings. Moved by the keys and the wheel before a frame is drawn, by the page keys after it is
// presented, and by the scroll bar while the frame is composed. Main thread only.
#include "reader/scrolling.h"

#include <algorithm>
#include <cmath>

#include "display/display_window.h"
#include "gfx/frame.h"
#include "platform/keys.h"
#include "reader/mouse.h"
#include "reader/page_position.h"
#include "reader/page_text.h"
#include "reader/skin_geometry.h"

namespace reader {
namespace {

constexpr int KEY_STEP = 6;   // pixels a frame: a line every second frame
constexpr int WHEEL_LINES = 4;

constexpr int GLOW_STEP = 5;
constexpr int GLOW_MAX = 125;

// Thumb placement: its top runs from 195 to 556 over the page; the track takes clicks over
// y 200..561, 352 pixels for the page's lineCount - 32 positions.
constexpr int THUMB_TOP = 195;
constexpr double THUMB_TRAVEL = 361.0;
constexpr int THUMB_HEIGHT = 19;
constexpr int TRACK_TOP = 200;
constexpr int TRACK_BOTTOM = 561;
constexpr double TRACK_TRAVEL = 352.0;

struct ScrollState {
    int dragActive = 0;
    int thumbGlow = 0;
    double wheelPrevious = 0;
    double wheelCurrent = 0;
};
ScrollState scroll;

int maxTop() { return lineCount() - VISIBLE_ROWS; }

const ThumbPlace& thumbPlace() { return skinGeometry().thumb; }

}  // namespace

int dragActive() { return scroll.dragActive; }

void resetScrollState() {
    scroll = ScrollState{};
    setTopLine(0);
    setPixelOffset(0);
}

void scrollByKeysAndWheel() {
    ScrollState& s = scroll;
    int top = topLine(), offset = pixelOffset();
    if (platform::keyHeld(platform::VK_DOWN) && top < maxTop()) {
        offset -= KEY_STEP;
        if (offset <= 0) {
            top = std::min(top + 1, maxTop());
            offset += 12;
        }
    }
    if (platform::keyHeld(platform::VK_UP) && top > 0) {
        offset += KEY_STEP;
        if (offset >= 11) {
            top = std::max(top - 1, 0);
            offset -= 12;
        }
    }
    s.wheelPrevious = s.wheelCurrent;
    s.wheelCurrent = display::GetWheel();
    // A turn towards the reader lowers the counter and moves down the page.
    if (s.wheelCurrent < s.wheelPrevious && top < maxTop()) {
        top += static_cast<int>(std::floor((s.wheelPrevious - s.wheelCurrent) * WHEEL_LINES));
        top = std::min(top, maxTop());
    }
    if (s.wheelCurrent > s.wheelPrevious && top > 0) {
        top -= static_cast<int>(std::floor((s.wheelCurrent - s.wheelPrevious) * WHEEL_LINES));
        top = std::max(top, 0);
    }
    setTopLine(top);
    setPixelOffset(offset);
}

void scrollByPageKeys() {
    int top = topLine();
    if (platform::keyNewlyPressed(platform::VK_PRIOR) && top > 0)
        top = std::max(top - PAGE_KEY_LINES, 0);
    if (platform::keyNewlyPressed(platform::VK_NEXT) && top < maxTop())
        top = std::min(top + PAGE_KEY_LINES, maxTop());
    if (platform::keyNewlyPressed(platform::VK_END)) top = std::max(maxTop(), 0);
    if (platform::keyNewlyPressed(platform::VK_HOME)) top = 0;
    setTopLine(top);
}

void drawScrollThumb() {
    if (lineCount() <= VISIBLE_ROWS) return;
    const ThumbPlace& t = thumbPlace();
    int top = static_cast<int>(std::lround(THUMB_TRAVEL / maxTop() * topLine())) + THUMB_TOP;
    gfx::BlendBox(t.x, top, t.w, THUMB_HEIGHT, 80, t.baseRed, t.baseGreen, t.baseBlue);
    gfx::BlendBox(t.x, top, t.w, THUMB_HEIGHT, scroll.thumbGlow, t.red, t.green, t.blue);
}

void dragScrollBar() {
    ScrollState& s = scroll;
    const int dx = thumbPlace().zoneShift;
    const int x = mouseX(), y = mouseY();
    const bool down = mouseDown() == 1;
    if (!down) s.dragActive = 0;
    const bool hot = (775 + dx < x && x < 791 + dx && TRACK_TOP < y && y < TRACK_BOTTOM) ||
                     s.dragActive == 1;
    if (!hot) {
        if (s.thumbGlow > 0) s.thumbGlow -= GLOW_STEP;
        return;
    }
    gfx::setPointerShape(down || s.dragActive == 1 ? 1 : 2);
    if (down) {
        s.dragActive = 1;
        const int top = static_cast<int>(
            std::lround((y - TRACK_TOP) * static_cast<double>(lineCount() - 32) / TRACK_TRAVEL));
        setTopLine(std::min(std::max(top, 0), maxTop()));
    }
    if (s.thumbGlow < GLOW_MAX) s.thumbGlow += GLOW_STEP;
}

}  // namespace reader
