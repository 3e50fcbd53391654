// Blocks from the module's own heap: WebAssembly memory has neither lazily backed pages nor large
// ones, so a block is simply zero-filled memory of its size. Main thread.
#include <cstdlib>

#include "platform/memory.h"

namespace platform {

void* reserveBlock(std::size_t bytes) { return std::calloc(bytes == 0 ? 1 : bytes, 1); }

void releaseBlock(void* block, std::size_t) { std::free(block); }

}  // namespace platform
