/*
 * Checks the far memory calls: a gate that sees the size asked for and may refuse it, resizing
 * that keeps the contents, and blocks of size zero. The gate outlasts the call that sets it, so
 * the test clears it before it ends.
 */
#include "platform/dos/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dos {
namespace {

TEST(DosMemory, GateDecidesEveryAllocation) {
    size_t asked = 0;
    // Grants less than 1000 bytes: 100 and 500 pass, while 1000 and 5000 are refused.
    setAllocationGate([&](size_t bytes) {
        asked = bytes;
        return bytes < 1000;
    });
    void* block = farAllocate(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(asked, 100u);
    std::memset(block, 0x5A, 100);
    EXPECT_EQ(farAllocate(1000), nullptr);

    EXPECT_EQ(farReallocate(block, 5000), nullptr);  // refused: the old block stays as it was
    EXPECT_EQ(static_cast<unsigned char*>(block)[99], 0x5A);
    void* grown = farReallocate(block, 500);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[99], 0x5A);
    farFree(grown);

    setAllocationGate(nullptr);
    void* large = farAllocate(1 << 20);
    EXPECT_NE(large, nullptr);
    farFree(large);
    // Freeing null must do no harm.
    farFree(nullptr);
}

TEST(DosMemory, EmptyBlocksAreDistinct) {
    void* a = farAllocate(0);
    void* b = farAllocate(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    farFree(a);
    farFree(b);
}

}  // namespace
}  // namespace dos
