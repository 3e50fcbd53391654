// The four XM modules of the reader, compiled in. Any thread may read them.
#pragma once
#include <cstdint>

namespace assets {

// Module of song n (1..4) and its length in bytes; null and 0 for any other n.
const uint8_t* songModule(int n);
uint32_t songModuleLength(int n);

}  // namespace assets
