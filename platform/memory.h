// Large blocks of memory that are filled once and then read, such as a song's sample values. A
// block is reserved whole, but its pages become real only as they are first written, so reserving
// more than will be used costs nothing. Where the system offers them, the block is backed by large
// pages: filling megabytes page by page is many times slower on virtual machines. Any thread.
#pragma once
#include <cstddef>

namespace platform {

// A zero-filled block of at least `bytes` bytes, aligned for any value; null when refused.
void* reserveBlock(std::size_t bytes);

// Gives back a block reserveBlock returned, with the size it was asked for; null is ignored.
void releaseBlock(void* block, std::size_t bytes);

}  // namespace platform
