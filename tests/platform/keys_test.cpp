/*
 * Feeds key events into state that outlives a test, hence the reset opening each one, and checks
 * the queries; a query uses up the new-press bit 0x0001, so the order of calls decides the
 * results.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Keys, HeldKeyIsNewlyPressedInOneQueryOnly) {
    resetKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    keyEvent(VK_ESCAPE, true);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0x8001);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0x8000);
    keyEvent(VK_ESCAPE, true);  // a repeat while held is not a new press
    EXPECT_FALSE(keyNewlyPressed(VK_ESCAPE));
    EXPECT_TRUE(keyHeld(VK_ESCAPE));
    keyEvent(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST(Keys, TapBetweenQueriesIsHeldButNotNewlyPressed) {
    resetKeys();
    keyEvent(VK_F1 + 4, true);
    keyEvent(VK_F1 + 4, false);
    EXPECT_EQ(GetAsyncKeyState(VK_F1 + 4), 0x0001);
    EXPECT_EQ(GetAsyncKeyState(VK_F1 + 4), 0);

    keyEvent(VK_F1 + 4, true);
    keyEvent(VK_F1 + 4, false);
    // A finished tap leaves 0x0001 without the 0x8000 of a key still down, which is not enough
    // here.
    EXPECT_FALSE(keyNewlyPressed(VK_F1 + 4));
    keyEvent(VK_F1 + 4, true);
    keyEvent(VK_F1 + 4, false);
    // The tap's leftover bit alone counts as held, and this call uses it up.
    EXPECT_TRUE(keyHeld(VK_F1 + 4));
    EXPECT_FALSE(keyHeld(VK_F1 + 4));
}

TEST(Keys, KeysAreIndependentAndOutOfRangeCodesAreZero) {
    resetKeys();
    keyEvent(VK_UP, true);
    EXPECT_EQ(GetAsyncKeyState(VK_DOWN), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 0x8001);
    keyEvent(-1, true);
    keyEvent(256, true);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
}

}  // namespace
}  // namespace platform
