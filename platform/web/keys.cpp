// The browser keeps no key state a program could poll: the message pump records every key it
// translates from the page's key events, and the query reads that record.
#include "platform/keys.h"

namespace platform {

uint16_t GetAsyncKeyState(int vk) { return recordedKeyState(vk); }

}  // namespace platform
