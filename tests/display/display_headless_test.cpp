// The display through the Linux backend's headless video driver.
#include "display/display_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace display {
namespace {

// The headless video driver still gives a window, renderer and streaming texture.
TEST(DisplayWindow, OpensPresentsAndClosesHeadless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetAllowClose(0);
    ConfigureDisplay(0, "", 1, 0);
    ASSERT_EQ(OpenDisplay("test", 800, 600), 1);
    std::vector<uint32_t> frame(800 * 600, 0x123456);
    EXPECT_EQ(UpdateDisplay(frame.data()), 1);
    DisplayWindowProc(nullptr, platform::WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(UpdateDisplay(frame.data()), 1);  // inactive: nothing drawn, still succeeds
    CloseDisplay();
}

}  // namespace
}  // namespace display
