// Keys and buttons that are already down when the window opens. The video layer learns input only
// from presses it sees while the window has the focus, so the video backend asks the window
// system for its raw keyboard and pointer state instead. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "platform/keys.h"

namespace platform {

// The server's keyboard: key code c is down when bit (c % 8) of byte (c / 8) is set.
using Keymap = std::array<uint8_t, 32>;

// The key code that carries a key symbol in the current layout, 0 when none does.
using KeycodeOf = std::function<int(uint32_t keysym)>;

// Server pointer-state bits of the left and right buttons.
constexpr uint32_t POINTER_LEFT_MASK = 1u << 8;
constexpr uint32_t POINTER_RIGHT_MASK = 1u << 10;

struct HeldInput {
    std::array<bool, VK_COUNT> keys{};  // by virtual-key code
    bool leftButton = false;
    bool rightButton = false;
    int x = 0;  // pointer position in window pixels
    int y = 0;
};

// Which of the virtual keys the program reads are down in keymap (the same keys the video
// backend translates from events: Escape, F1..F12, arrows, Page Up/Down, Home, End, letters,
// digits), and which buttons are down in pointerMask. Position is left at 0, 0.
HeldInput heldInput(const Keymap& keymap, const KeycodeOf& keycodeOf, uint32_t pointerMask);

// Asks the X server the window is on for its keyboard and pointer state. False, with held
// untouched, when the window is not an X window or the server's library is not loaded.
bool readHeldInput(void* sdlWindow, HeldInput* held);

}  // namespace platform
