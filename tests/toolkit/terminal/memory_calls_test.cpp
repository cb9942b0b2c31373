// The memory calls: the 64 KB limit, zero-filled blocks, null handling.
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/terminal/memory/memory.h"

#include "support/allocation_failure.h"

namespace {

class MemoryCalls : public ::testing::Test {
protected:
    // The reset gives each test a fresh live-block count.
    void SetUp() override { mem_reset(); }
    // Each test must free every block it was granted, or this check fails after it.
    void TearDown() override { EXPECT_EQ(mem_live_blocks(), 0u); }
};

TEST_F(MemoryCalls, BlocksBelow64KbAreZeroFilledAndTheRestRefused) {
    struct Case {
        uint32_t count, size;
        bool granted;
    };
    // A block is granted only when count × size, taken without wrapping, is at most 65535. So 4000
    // × 2 = 8000 passes, 2 × 32768 = 65536 fails, and 0 × 10 = 0 still gives a non-null block.
    const Case cases[] = {
        {2, 32768, false},           // the product does not fit 16 bits
        {1, 65535, true},
        {1, 65536, false},
        {65536, 1, false},
        {4000, 2, true},
        {256, 255, true},
        {0, 10, true},               // an empty request is still a block
        {0x10000, 0x10000, false},   // the product overflows 32 bits
        {UINT32_MAX, UINT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.size);
        auto* block = static_cast<uint8_t*>(mem_alloc(c.count, c.size));
        EXPECT_EQ(block != nullptr, c.granted);
        if (block == nullptr) continue;
        // Computing the product in 64 bits keeps the loop bound exact for every case that was
        // granted.
        uint64_t bytes = uint64_t{c.count} * c.size;
        for (uint64_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
        EXPECT_EQ(mem_free(block), 0);
    }
}

TEST_F(MemoryCalls, FreeOfNullIsIgnoredAndLockIsTheIdentity) {
    EXPECT_EQ(mem_free(nullptr), 0);
    void* block = mem_alloc(1, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mem_live_blocks(), 1u);
    EXPECT_EQ(mem_lock(block), block);
    EXPECT_EQ(mem_unlock(block), 0);
    EXPECT_EQ(mem_free(block), 0);
    EXPECT_EQ(mem_live_blocks(), 0u);
}

TEST_F(MemoryCalls, InjectedShortageFailsTheLaterAllocations) {
    // From the third allocation on, requests fail: a and b are granted and c is refused.
    fail_allocations_from(3);
    void* a = mem_alloc(1, 8);
    void* b = mem_alloc(1, 8);
    void* c = mem_alloc(1, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    mem_free(a);
    mem_free(b);
    // This turns the injected failures off again, so d is granted.
    allocations_succeed();
    void* d = mem_alloc(1, 8);
    EXPECT_NE(d, nullptr);
    mem_free(d);
}

}  // namespace
