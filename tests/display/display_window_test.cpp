/*
 * Feeds made-up messages straight into the window procedure and reads the outcome through the
 * getters, so no window has to be opened. Wheel, button and windowed state outlives a single
 * message, which is why a test sets its own starting point and puts the wheel back afterwards. The
 * cases that may end the process run as death tests in a child process, where neither the exit nor
 * the changed close flag reaches the other tests.
 */
#include "display/display_window.h"
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace display {
namespace {

using namespace platform;

intptr_t send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return DisplayWindowProc(nullptr, message, wParam, lParam);
}

// The delta travels in the high word. Going through uint16_t keeps a negative one from filling the
// bits above it: -120 becomes 0xFF880000.
uintptr_t wheelParam(int16_t delta) {
    return static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16;
}

TEST(DisplayWindow, WheelCountsOneStepPerMessageWhateverItsDelta) {
    SetWheel(1, 0);
    send(WM_MOUSEWHEEL, wheelParam(-120));
    send(WM_MOUSEWHEEL, wheelParam(-120));
    EXPECT_EQ(GetWheel(), -2);
    send(WM_MOUSEWHEEL, wheelParam(240));
    EXPECT_EQ(GetWheel(), -1);
    // The first argument is the step and the second the starting count, so one positive message
    // gives 10 + 3.
    SetWheel(3, 10);
    send(WM_MOUSEWHEEL, wheelParam(120));
    EXPECT_EQ(GetWheel(), 13);
    SetWheel(1, 0);
}

TEST(DisplayWindow, MouseMessagesSetPositionAndButtons) {
    send(WM_MOUSEMOVE, 0, (599 << 16) | 799);
    EXPECT_EQ(GetMouseX(), 799);
    EXPECT_EQ(GetMouseY(), 599);
    // Coordinates are unsigned 16-bit values: a negative-looking word is never negative.
    send(WM_MOUSEMOVE, 0, (0xFFFF << 16) | 0xFFFE);
    EXPECT_EQ(GetMouseX(), 0xFFFE);
    EXPECT_EQ(GetMouseY(), 0xFFFF);

    send(WM_LBUTTONDOWN);
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(GetLeftButton(), 1);
    EXPECT_EQ(GetRightButton(), 1);
    send(WM_LBUTTONUP);
    EXPECT_EQ(GetLeftButton(), 0);
    EXPECT_EQ(GetRightButton(), 1);
    send(WM_RBUTTONUP);
    EXPECT_EQ(GetRightButton(), 0);
}

TEST(DisplayWindow, ConfigureKeepsWindowedFlagWhenAsking) {
    ConfigureDisplay(0, "", 1, 0);
    EXPECT_EQ(IsWindowed(), 1);
    ConfigureDisplay(1, "Q?", 0, 0);  // the answer decides later, the value passed is ignored
    EXPECT_EQ(IsWindowed(), 1);
    ConfigureDisplay(0, "Q?", 0, 1);
    EXPECT_EQ(IsWindowed(), 0);
}

TEST(DisplayWindowDeathTest, EscapeEndsTheProcessWithStatusZeroWhenAllowed) {
    // The exit with status 3 is reached only if the message did not end the process, so statuses 0
    // and 3 tell the two outcomes apart.
    EXPECT_EXIT(
        {
            SetAllowClose(1);
            send(WM_KEYDOWN, 0x100 | VK_ESCAPE);  // only the low byte names the key
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SetAllowClose(1);
            send(WM_KEYDOWN, 'A');
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            SetAllowClose(0);
            send(WM_CLOSE);
            send(WM_KEYDOWN, VK_ESCAPE);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace display
