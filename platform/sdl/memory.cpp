// Blocks mapped straight from the system, so that untouched pages stay free and the kernel may
// use transparent huge pages for them where it is asked to. Any thread.
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

std::size_t mappedSize(std::size_t bytes) {
    return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
}

}  // namespace

void* reserveBlock(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    const std::size_t size = mappedSize(bytes);
    // Mapped with room to spare, so that the block can start on a huge page's boundary; the spare
    // ends are given back at once.
    void* mapped =
        mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    if (const std::size_t tail = start + HUGE_PAGE - aligned; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: a kernel without huge pages leaves the block in small ones.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void releaseBlock(void* block, std::size_t bytes) {
    if (block) munmap(block, mappedSize(bytes == 0 ? 1 : bytes));
}

}  // namespace platform
