// Keyboard state in the shape of the asynchronous key-state query the loops poll every frame.
// Either the system keeps it (Windows, while the window is open) or it is recorded here, fed by the
// display's message pump on the main thread (and by tests and the offline tools); read on the main
// thread.
#pragma once
#include <cstdint>

namespace platform {

// Virtual-key codes, with their conventional values.
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F12
constexpr int VK_F2 = 0x71;
constexpr int VK_F12 = 0x7B;
constexpr int VK_COUNT = 256;

// Bit 15 while the key is down, bit 0 when it was pressed since the previous query of that key;
// the query clears bit 0. Codes outside 0..255 give 0.
uint16_t GetAsyncKeyState(int vk);

// The two tests every caller uses: newly pressed is exactly 0x8001, held is any non-zero state.
// Both are queries, so they clear the pressed-since bit like GetAsyncKeyState.
inline bool keyNewlyPressed(int vk) { return GetAsyncKeyState(vk) == 0x8001; }
inline bool keyHeld(int vk) { return GetAsyncKeyState(vk) != 0; }

// The recorded state, queried like GetAsyncKeyState (clearing bit 0): what GetAsyncKeyState
// answers wherever the system does not keep the keyboard's state itself.
uint16_t recordedKeyState(int vk);

// Records that a key went down or up. Repeats of a held key must not be passed as new presses.
void keyEvent(int vk, bool down);

// Forgets every key (all up, nothing pressed since the last query).
void resetKeys();

}  // namespace platform
