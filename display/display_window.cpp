// Display window state and logic: settings, the open surface and its converter, and the mouse,
// button, wheel and activation state written by the window procedure. The surface and events come
// from the platform layer. Main thread only.
#include "display/display_window.h"

#include <cstdlib>

#include "display/convert.h"
#include "platform/clock.h"
#include "platform/keys.h"

namespace display {
namespace {

// Runs the program's one window from two shared records: settings, which the caller fills, and
// state, which the window and its messages change. OpenDisplay reads the settings, creates the
// window and picks a row converter. After that, each UpdateDisplay pumps messages into
// DisplayWindowProc, whose writes the getters return, and then converts the caller's pixels into
// the locked surface and presents it. CloseDisplay clears the converter and the open flag, which
// stops further drawing.
struct DisplaySettings {
    uint8_t ask = 0;
    std::string question;
    int32_t windowed = 1;
    uint8_t borderless = 0;
    uint8_t allowClose = 1;
    int32_t wheelStep = 1;
};

struct DisplayState {
    int32_t width = 0;
    int32_t height = 0;
    bool open = false;
    RowConverter converter = nullptr;
    int32_t active = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t leftButton = 0;
    int32_t leftEvents = 0;  // LEFT_PRESSED and LEFT_RELEASED since TakeLeftButtonEvents
    int32_t rightButton = 0;
    // A running sum that reading does not reset; SetWheel is what puts it at a chosen value.
    int32_t wheel = 0;
};

DisplaySettings settings;
DisplayState state;

}  // namespace

void SetAllowClose(uint8_t flag) { settings.allowClose = flag; }

void ConfigureDisplay(int32_t ask, const std::string& question, int32_t windowed,
                      int32_t borderless) {
    settings.ask = static_cast<uint8_t>(ask);
    settings.question = question.empty() ? "Fullscreen Mode ?" : question;
    // A nonzero ask leaves the flag alone here; with ask 1, OpenDisplay sets it from the user's
    // answer.
    if (ask == 0) settings.windowed = windowed;
    settings.borderless = static_cast<uint8_t>(borderless);
}

int OpenDisplay(const std::string& title, int32_t width, int32_t height) {
    state.width = width;
    state.height = height;
    // The question is about full screen, so yes stores 0 in windowed and no stores 1. This must
    // come before videoOpen, which takes the flag.
    if (settings.ask == 1)
        settings.windowed = platform::askYesNo(title.c_str(), settings.question.c_str()) ? 0 : 1;
    if (!platform::videoOpen(title.c_str(), width, height, settings.windowed != 0,
                             settings.borderless != 0, DisplayWindowProc))
        return 0;
    state.open = true;
    platform::PixelFormat format;
    if (!platform::videoPixelFormat(&format)) return 0;
    state.converter =
        SelectConverter(format.bits, format.redMask, format.greenMask, format.blueMask);
    // The window already exists here, so this failure returns 0 with open still true, and
    // UpdateDisplay skips drawing because the converter is null.
    if (!state.converter) return 0;
    platform::setScreensaverActive(false);
    return 1;
}

int UpdateDisplay(const uint32_t* pixels) {
    platform::videoPumpMessages();
    // active starts at 0, so nothing is drawn until WM_ACTIVATEAPP arrives with a nonzero wParam.
    // Pumping first lets that message take effect in the same call.
    if (state.active != 0 && state.converter) {
        uint8_t* dest = nullptr;
        int pitch = 0;
        if (!platform::videoLock(&dest, &pitch)) return 0;
        // Source rows are width words apart, but surface rows are pitch bytes apart, so the two
        // offsets are worked out separately.
        for (int32_t row = 0; row < state.height; ++row)
            state.converter(pixels + static_cast<size_t>(row) * state.width,
                            dest + static_cast<size_t>(row) * pitch, state.width);
        platform::videoUnlock();
        if (settings.windowed)
            PaintWindow();
        else
            platform::videoPresent(true);  // full screen waits for the display's refresh
        platform::sleepMs(0);
    }
    if (settings.windowed) platform::sleepMs(1);
    return 1;
}

void PaintWindow() {
    // The open test makes a WM_PAINT handled before OpenDisplay finishes creating the window, or
    // after CloseDisplay, present nothing.
    if (state.open && settings.windowed) platform::videoPresent(false);
}

void CloseDisplay() {
    platform::videoClose();
    state.open = false;
    state.converter = nullptr;
    platform::setScreensaverActive(true);
}

intptr_t DisplayWindowProc(platform::WindowHandle, uint32_t message, uintptr_t wParam,
                           intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_PAINT: PaintWindow(); return 0;
        case WM_ACTIVATEAPP: state.active = static_cast<int32_t>(wParam); return 0;
        case WM_KEYDOWN:
            if ((wParam & 0xFF) != VK_ESCAPE) return 0;
            [[fallthrough]];
        case WM_CLOSE:
            // Escape arrives here too. With allowClose 0 the request is dropped; otherwise the
            // display is closed first, because std::exit never returns to the caller.
            if (settings.allowClose) {
                CloseDisplay();
                std::exit(0);
            }
            return 0;
        case WM_MOUSEMOVE:
            // The low word is x and the next word y: lParam 0x00C80140 gives x 320 and y 200.
            state.mouseX = static_cast<int32_t>(lParam & 0xFFFF);
            state.mouseY = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
            return 0;
        case WM_LBUTTONDOWN:
            state.leftButton = 1;
            // Bits are added, not replaced, so a press and release before the next take give 3,
            // and a second click in that time still gives 3.
            state.leftEvents |= LEFT_PRESSED;
            return 0;
        case WM_LBUTTONUP:
            state.leftButton = 0;
            state.leftEvents |= LEFT_RELEASED;
            return 0;
        case WM_RBUTTONDOWN: state.rightButton = 1; return 0;
        case WM_RBUTTONUP: state.rightButton = 0; return 0;
        case WM_MOUSEWHEEL: {
            // The signed high word gives only the direction: 0xFF88 is -120, so with wheelStep 3
            // the counter falls by 3, whatever the size of the turn.
            int16_t delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
            state.wheel += delta < 0 ? -settings.wheelStep : settings.wheelStep;
            return 0;
        }
        default: return 0;
    }
}

int32_t GetMouseX() { return state.mouseX; }
int32_t GetMouseY() { return state.mouseY; }
int32_t GetLeftButton() { return state.leftButton; }
int32_t TakeLeftButtonEvents() {
    const int32_t events = state.leftEvents;
    state.leftEvents = 0;
    return events;
}
int32_t GetRightButton() { return state.rightButton; }
int32_t GetWheel() { return state.wheel; }
int32_t IsWindowed() { return settings.windowed; }

void SetWheel(int32_t step, int32_t counter) {
    settings.wheelStep = step;
    state.wheel = counter;
}

}  // namespace display
