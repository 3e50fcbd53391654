// The video layer keeps no key state of its own that the loops could poll: the message pump
// records every key it translates, and the query reads that record.
#include "platform/keys.h"

namespace platform {

uint16_t GetAsyncKeyState(int vk) { return recordedKeyState(vk); }

}  // namespace platform
