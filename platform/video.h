// The program's one window and its presentation surface, over the system's video layer.
// Events arrive as window messages with their conventional codes and are handed to the window
// procedure inside videoPumpMessages. Everything here runs on the main thread.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr int WHEEL_DELTA = 120;

using WindowHandle = void*;
using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

// What a presentation surface stores per pixel: bits per pixel as a whole number of bytes
// (a 15-bit format reports 16) and the three colour masks.
struct PixelFormat {
    uint32_t bits = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// Opens the window: full screen (Linux: the desktop's mode showing a width x height frame scaled
// with letterboxing; Windows: an exclusive mode of exactly width x height at 32, else 24, else 16
// bits per pixel), or a centred window of the frame's size (borderless without caption and
// frame; on Linux enlarged by the largest whole factor the display's usable area holds). proc
// receives every message from videoPumpMessages on; an activation message comes once the window is
// up. Keys and buttons already down then count as held: on Linux, also at the window's first focus
// gain, as pressed (key state and button-down messages, no key-down message) until they are let go;
// on Windows the system's key state shows them. Returns false, with whatever was created left for
// videoClose, on any failure.
bool videoOpen(const char* title, int width, int height, bool windowed, bool borderless,
               WindowProc proc);

// Why the last videoOpen failed, as one sentence for the user; empty after a success.
const char* videoFailure();

// The surface's pixel format; false when no window is open or the format is not RGB.
bool videoPixelFormat(PixelFormat* format);

// Direct access to the surface's pixels until videoUnlock; pitch is the row stride in bytes.
bool videoLock(uint8_t** pixels, int* pitch);
void videoUnlock();

// Shows the surface (full screen on Windows: flips); waitForRefresh synchronises with the
// display's refresh where it can.
void videoPresent(bool waitForRefresh);

// Removes every pending event and dispatches it to the window procedure as a message.
void videoPumpMessages();

// Releases the surface and the window; safe to call in any state.
void videoClose();

// Hides or shows the system's mouse cursor.
void ShowCursor(bool show);

// Allows or forbids the screensaver.
void setScreensaverActive(bool active);

// A yes/no question with the question icon; true for yes. Without a display the answer is yes.
bool askYesNo(const char* caption, const char* question);

// A modal message box; without a display the text goes to standard error.
void showMessageBox(const char* title, const char* text);

}  // namespace platform
