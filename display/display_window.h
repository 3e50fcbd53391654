// The display window: presents the frame on the screen through the row converter chosen from the
// surface's format, and collects mouse position, buttons and wheel from the window's messages.
// Configured, opened, updated and closed by the shell; everything runs on the main thread, and the
// mouse state changes only inside UpdateDisplay.
#pragma once
#include <cstdint>
#include <string>

#include "platform/video.h"

namespace display {

// 1: Escape or a close command closes the display and ends the process with status 0.
void SetAllowClose(uint8_t flag);

// Stores the low byte of ask, the question (an empty one becomes "Fullscreen Mode ?"), the
// windowed flag when ask is 0, and the low byte of borderless.
void ConfigureDisplay(int32_t ask, const std::string& question, int32_t windowed,
                      int32_t borderless);

// Creates the window and chooses the converter. 1 on success; 0 at the first failed step, leaving
// what was created for CloseDisplay.
int OpenDisplay(const std::string& title, int32_t width, int32_t height);

// Dispatches the waiting messages, then, while the application is active, converts the
// width x height words at pixels into the surface and shows it. 0 when the surface cannot be
// locked (nothing is shown), else 1.
int UpdateDisplay(const uint32_t* pixels);

// Shows the converted surface again in windowed mode; nothing in full screen.
void PaintWindow();

// Releases everything, restores the desktop and allows the screensaver again.
void CloseDisplay();

// The window procedure that UpdateDisplay's message pump calls; see the message table in the .cpp.
intptr_t DisplayWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam);

int32_t GetMouseX();
int32_t GetMouseY();
int32_t GetLeftButton();

// What the left button did since the last call, as LEFT_PRESSED and LEFT_RELEASED bits, then
// forgotten: a press and its release inside one frame leave the button's state as it was, but
// not these.
constexpr int32_t LEFT_PRESSED = 1;
constexpr int32_t LEFT_RELEASED = 2;
int32_t TakeLeftButtonEvents();
int32_t GetRightButton();
int32_t GetWheel();
int32_t IsWindowed();

// Sets the amount per wheel message and the wheel counter itself.
void SetWheel(int32_t step, int32_t counter);

}  // namespace display
