// The twelve PSID images of the intro, compiled in. Any thread may read them.
#pragma once
#include <cstdint>

namespace assets {

// Image of tune n (1..12) and its length in bytes; null and 0 for any other n.
const uint8_t* tuneImage(int n);
uint32_t tuneImageLength(int n);

}  // namespace assets
