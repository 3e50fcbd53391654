// Recorded key state: one record of down flags and pressed-since-last-query flags per virtual-key
// code. Written by keyEvent, read by recordedKeyState; main thread only.
#include "platform/keys.h"

#include <array>

namespace platform {
namespace {

struct KeyState {
    std::array<bool, VK_COUNT> down{};
    std::array<bool, VK_COUNT> pressedSince{};
};
KeyState keys;

bool valid(int vk) { return vk >= 0 && vk < VK_COUNT; }

}  // namespace

uint16_t recordedKeyState(int vk) {
    if (!valid(vk)) return 0;
    uint16_t state = (keys.down[vk] ? 0x8000 : 0) | (keys.pressedSince[vk] ? 0x0001 : 0);
    keys.pressedSince[vk] = false;
    return state;
}

void keyEvent(int vk, bool down) {
    if (!valid(vk)) return;
    if (down && !keys.down[vk]) keys.pressedSince[vk] = true;
    keys.down[vk] = down;
}

void resetKeys() { keys = KeyState{}; }

}  // namespace platform
