// The scroll state of the page on show: position, drag and thumb highlight, and the last two wheel
// readings. Moved by the keys and the wheel before a frame is drawn, by the page keys after it is
// presented, and by the scroll bar while the frame is composed. Main thread only.
#include "reader/scrolling.h"

#include <algorithm>
#include <cmath>

#include "display/display_window.h"
#include "gfx/frame.h"
#include "platform/keys.h"
#include "reader/menus.h"
#include "reader/page_text.h"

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
    int topLine = 0;
    int pixelOffset = 0;
    int dragActive = 0;
    int thumbGlow = 0;
    double wheelPrevious = 0;
    double wheelCurrent = 0;
};
ScrollState scroll;

int maxTop() { return lineCount() - VISIBLE_ROWS; }

// The skin's scroll bar: thumb columns, and the horizontal shift of the hot zone.
struct ThumbPlace {
    int x, w;
    int red, green, blue;      // the glow box's colour
    int baseRed, baseGreen, baseBlue;
    int zoneShift;
};
constexpr ThumbPlace THUMB_FIRST_SKIN = {779, 8, 100, 125, 200, 100, 150, 250, 0};
constexpr ThumbPlace THUMB_SECOND_SKIN = {783, 9, 100, 150, 250, 50, 150, 250, 5};

const ThumbPlace& thumbPlace() {
    return gfx::activeSkin() == 1 ? THUMB_FIRST_SKIN : THUMB_SECOND_SKIN;
}

}  // namespace

int topLine() { return scroll.topLine; }
int pixelOffset() { return scroll.pixelOffset; }
void setTopLine(int line) { scroll.topLine = line; }
void setPixelOffset(int offset) { scroll.pixelOffset = offset; }
int dragActive() { return scroll.dragActive; }

void resetScrollState() { scroll = ScrollState{}; }

void scrollByKeysAndWheel() {
    ScrollState& s = scroll;
    if (platform::keyHeld(platform::VK_DOWN) && s.topLine < maxTop()) {
        s.pixelOffset -= KEY_STEP;
        if (s.pixelOffset <= 0) {
            s.topLine = std::min(s.topLine + 1, maxTop());
            s.pixelOffset += 12;
        }
    }
    if (platform::keyHeld(platform::VK_UP) && s.topLine > 0) {
        s.pixelOffset += KEY_STEP;
        if (s.pixelOffset >= 11) {
            s.topLine = std::max(s.topLine - 1, 0);
            s.pixelOffset -= 12;
        }
    }
    s.wheelPrevious = s.wheelCurrent;
    s.wheelCurrent = display::GetWheel();
    // A turn towards the reader lowers the counter and moves down the page.
    if (s.wheelCurrent < s.wheelPrevious && s.topLine < maxTop()) {
        s.topLine += static_cast<int>(std::floor((s.wheelPrevious - s.wheelCurrent) * WHEEL_LINES));
        s.topLine = std::min(s.topLine, maxTop());
    }
    if (s.wheelCurrent > s.wheelPrevious && s.topLine > 0) {
        s.topLine -= static_cast<int>(std::floor((s.wheelCurrent - s.wheelPrevious) * WHEEL_LINES));
        s.topLine = std::max(s.topLine, 0);
    }
}

void scrollByPageKeys() {
    ScrollState& s = scroll;
    if (platform::keyNewlyPressed(platform::VK_PRIOR) && s.topLine > 0)
        s.topLine = std::max(s.topLine - PAGE_KEY_LINES, 0);
    if (platform::keyNewlyPressed(platform::VK_NEXT) && s.topLine < maxTop())
        s.topLine = std::min(s.topLine + PAGE_KEY_LINES, maxTop());
    if (platform::keyNewlyPressed(platform::VK_END)) s.topLine = std::max(maxTop(), 0);
    if (platform::keyNewlyPressed(platform::VK_HOME)) s.topLine = 0;
}

void drawScrollThumb() {
    if (lineCount() <= VISIBLE_ROWS) return;
    const ThumbPlace& t = thumbPlace();
    int top = static_cast<int>(std::lround(THUMB_TRAVEL / maxTop() * scroll.topLine)) + THUMB_TOP;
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
        s.topLine = static_cast<int>(
            std::lround((y - TRACK_TOP) * static_cast<double>(lineCount() - 32) / TRACK_TRAVEL));
        s.topLine = std::min(std::max(s.topLine, 0), maxTop());
    }
    if (s.thumbGlow < GLOW_MAX) s.thumbGlow += GLOW_STEP;
}

}  // namespace reader
