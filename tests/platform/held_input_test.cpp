#include "platform/sdl/held_input.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace platform {
namespace {

// A made-up layout: each symbol the program reads sits on its own key code, as on a server.
const std::map<uint32_t, int> LAYOUT = {
    {0xff1b, 9},    // Escape
    {0xffbe, 67},   // F1
    {0xffc9, 96},   // F12
    {0xff55, 112},  // Prior
    {0xff56, 117},  // Next
    {0xff50, 110},  // Home
    {0xff57, 115},  // End
    {0xff51, 113},  // Left
    {0xff52, 111},  // Up
    {0xff53, 114},  // Right
    {0xff54, 116},  // Down
    {'a', 38},
    {'z', 52},
    {'0', 19},
    {'9', 18},
    {'A', 200},  // the shifted letter on a key of its own must not count as the letter
};

int keycodeOf(uint32_t keysym) {
    auto it = LAYOUT.find(keysym);
    return it == LAYOUT.end() ? 0 : it->second;
}

Keymap withKeys(std::initializer_list<int> codes) {
    Keymap keymap{};
    for (int code : codes) keymap[static_cast<size_t>(code / 8)] |= 1u << (code % 8);
    return keymap;
}

std::vector<int> heldKeys(const HeldInput& held) {
    std::vector<int> vks;
    for (int vk = 0; vk < VK_COUNT; ++vk)
        if (held.keys[static_cast<size_t>(vk)]) vks.push_back(vk);
    return vks;
}

TEST(HeldInput, EachKeyCodeDownGivesExactlyItsVirtualKey) {
    struct Case {
        int keycode;
        int vk;
    };
    const Case cases[] = {
        {9, VK_ESCAPE}, {67, VK_F1},   {96, VK_F12},   {112, VK_PRIOR}, {117, VK_NEXT},
        {110, VK_HOME}, {115, VK_END}, {113, VK_LEFT}, {111, VK_UP},    {114, VK_RIGHT},
        {116, VK_DOWN}, {38, 'A'},     {52, 'Z'},      {19, '0'},       {18, '9'},
    };
    for (const Case& c : cases) {
        HeldInput held = heldInput(withKeys({c.keycode}), keycodeOf, 0);
        EXPECT_EQ(heldKeys(held), std::vector<int>{c.vk}) << "key code " << c.keycode;
        EXPECT_FALSE(held.leftButton);
        EXPECT_FALSE(held.rightButton);
    }
    EXPECT_EQ(heldKeys(heldInput(withKeys({9, 38, 116}), keycodeOf, 0)),
              (std::vector<int>{VK_ESCAPE, VK_DOWN, 'A'}));
}

TEST(HeldInput, KeysTheProgramDoesNotReadAreIgnored) {
    // 200 carries only the shifted 'A'; 50 carries nothing the program reads; code 0 is the
    // lookup's answer for symbols on no key, and every symbol but those in LAYOUT has it.
    EXPECT_TRUE(heldKeys(heldInput(withKeys({200, 50, 0}), keycodeOf, 0)).empty());
    Keymap all;
    all.fill(0xFF);
    EXPECT_EQ(heldKeys(heldInput(all, keycodeOf, 0)).size(), 15u);
    // A lookup answering codes outside the map must not read past it.
    EXPECT_TRUE(heldKeys(heldInput(
                             all, [](uint32_t) { return 256; }, 0))
                    .empty());
}

TEST(HeldInput, PointerMaskGivesLeftAndRightButtonsOnly) {
    struct Case {
        uint32_t mask;
        bool left;
        bool right;
    };
    const Case cases[] = {
        {0, false, false},
        {POINTER_LEFT_MASK, true, false},
        {POINTER_RIGHT_MASK, false, true},
        {POINTER_LEFT_MASK | POINTER_RIGHT_MASK, true, true},
        {1u << 9, false, false},    // middle button
        {0x1 | 0x4, false, false},  // Shift and Control
    };
    for (const Case& c : cases) {
        HeldInput held = heldInput(Keymap{}, keycodeOf, c.mask);
        EXPECT_EQ(held.leftButton, c.left) << "mask " << c.mask;
        EXPECT_EQ(held.rightButton, c.right) << "mask " << c.mask;
        EXPECT_TRUE(heldKeys(held).empty());
    }
}

TEST(HeldInput, WithoutAWindowSystemWindowNothingIsRead) {
    HeldInput held;
    held.leftButton = true;
    EXPECT_FALSE(readHeldInput(nullptr, &held));
    EXPECT_TRUE(held.leftButton);
}

}  // namespace
}  // namespace platform
