/*
 * Checks the allocator for the memory above kExtendedMemoryBase by exact linear addresses and free
 * byte counts, which show the rounding to 16 bytes and the reuse of gaps. Blocks lie directly one
 * after another, with no room taken between them. The heap's state lives behind free functions and
 * starts anew with each address space.
 */
#include "platform/runtime_heap.h"

#include <gtest/gtest.h>

#include "platform/address_space.h"

namespace {

constexpr uint32_t kSpace = 2 * 1024 * 1024;
constexpr uint32_t kHeapBytes = kSpace - kExtendedMemoryBase;

class RuntimeHeap : public ::testing::Test {
  protected:
    void SetUp() override { init_address_space(kSpace); }
    void TearDown() override { release_address_space(); }
};

TEST_F(RuntimeHeap, AllocatesAlignedBlocksFromExtendedMemory) {
    void* a = runtime_heap_allocate(100);
    void* b = runtime_heap_allocate(1);
    EXPECT_EQ(ptr_to_linear(a), kExtendedMemoryBase);
    EXPECT_EQ(ptr_to_linear(b), kExtendedMemoryBase + 112);  // 100 taken up to 16s
    EXPECT_EQ(runtime_heap_free_bytes(), kHeapBytes - 128);
    EXPECT_EQ(runtime_heap_allocate(0), nullptr);
    EXPECT_EQ(runtime_heap_allocate(kHeapBytes), nullptr);
    runtime_heap_free(a);
    // The gap left by a is found first by a block that fits in it.
    EXPECT_EQ(ptr_to_linear(runtime_heap_allocate(112)), kExtendedMemoryBase);
    // The gap is full again and b holds +112 to +128, so the next place is right after b.
    EXPECT_EQ(ptr_to_linear(runtime_heap_allocate(16)), kExtendedMemoryBase + 128);
}

TEST_F(RuntimeHeap, GrowsInPlaceOnlyIntoFreeMemory) {
    void* a = runtime_heap_allocate(100);
    void* b = runtime_heap_allocate(16);
    EXPECT_TRUE(runtime_heap_expand(a, 112));
    // 113 rounds up to 128, which would run into b at +112.
    EXPECT_FALSE(runtime_heap_expand(a, 113));
    runtime_heap_free(b);
    EXPECT_TRUE(runtime_heap_expand(a, 4096));
    EXPECT_EQ(ptr_to_linear(runtime_heap_allocate(16)), kExtendedMemoryBase + 4096);
    EXPECT_FALSE(runtime_heap_expand(a, 4097));
    EXPECT_FALSE(runtime_heap_expand(b, 32));  // no longer a block
    EXPECT_TRUE(runtime_heap_expand(a, 16));
    // a is down to 16 bytes and the block at +4096 takes 16 more: 32 in use.
    EXPECT_EQ(runtime_heap_free_bytes(), kHeapBytes - 32);
}

TEST_F(RuntimeHeap, TakesAllAndForgetsAnEarlierSpace) {
    void* all = runtime_heap_allocate(kHeapBytes);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(runtime_heap_allocate(16), nullptr);
    // Nothing is freed before this: the new space alone makes the heap whole again.
    init_address_space(kSpace);
    EXPECT_EQ(runtime_heap_free_bytes(), kHeapBytes);
    EXPECT_NE(runtime_heap_allocate(kHeapBytes), nullptr);
}

}  // namespace
