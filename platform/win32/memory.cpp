// Blocks reserved and committed from the system, whose pages are zero and become real when first
// written. Large pages need a privilege ordinary users lack, so small ones are used. Any thread.
#include "platform/memory.h"

#include <windows.h>

namespace platform {

void* reserveBlock(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes == 0 ? 1 : bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void releaseBlock(void* block, std::size_t) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace platform
