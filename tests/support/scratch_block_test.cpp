#include "support/scratch_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using tamvela::ScratchBlock;

// Every byte asked for can be written and read back, a smaller request keeps the block and its
// bytes, and a larger one gives room for all of it.
TEST(ScratchBlock, GivesTheBytesAskedForAndKeepsThemForSmallerRequests) {
    ScratchBlock block;
    EXPECT_EQ(block.data(), nullptr);
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{5000}, std::size_t{3} << 20}) {
        std::uint8_t* const data = block.reserve(bytes);
        ASSERT_NE(data, nullptr) << bytes;
        EXPECT_GE(block.capacity(), bytes);
        std::memset(data, 0xab, bytes);
        EXPECT_EQ(data[0], 0xab);
        EXPECT_EQ(data[bytes - 1], 0xab) << bytes;
        EXPECT_EQ(block.reserve(bytes / 2 + 1), data) << bytes;
        EXPECT_EQ(data[bytes / 2], 0xab) << bytes;
    }
}

// A buffer of huge pages starts on a huge page's boundary, where the system can give them.
TEST(ScratchBlock, ALargeBlockStartsOnAHugePage) {
    ScratchBlock block;
    const auto* data = block.reserve((std::size_t{4} << 20) + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % (std::uintptr_t{2} << 20), 0u);
    EXPECT_EQ(block.capacity() % (std::size_t{2} << 20), 0u);
}

} // namespace
