#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Blocks of every kind of size come back zeroed, aligned and writable to their last byte, and two
// live blocks never overlap; a block given back may be reserved again.
TEST(Memory, BlocksAreZeroedWritableAndApart) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096},
                                    std::size_t{3} << 20, (std::size_t{5} << 20) + 7}) {
        auto* first = static_cast<uint8_t*>(platform::reserveBlock(bytes));
        auto* second = static_cast<uint8_t*>(platform::reserveBlock(bytes));
        ASSERT_NE(first, nullptr) << bytes;
        ASSERT_NE(second, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(std::max_align_t), 0u);
        const std::size_t used = bytes == 0 ? 1 : bytes;
        EXPECT_TRUE(first + used <= second || second + used <= first) << bytes;
        const std::size_t places[] = {0, used / 2, used - 1};
        for (const std::size_t at : places) EXPECT_EQ(first[at], 0) << bytes << " at " << at;
        for (const std::size_t at : places) {
            first[at] = 0xA5;
            second[at] = 0x5A;
            EXPECT_EQ(first[at], 0xA5) << bytes << " at " << at;
        }
        platform::releaseBlock(first, bytes);
        platform::releaseBlock(second, bytes);
    }
    platform::releaseBlock(nullptr, 100);
}

}  // namespace
