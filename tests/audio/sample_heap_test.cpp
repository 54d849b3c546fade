// The sample cache's heap: first fit in address order, the oldest unlocked block evicted,
// freeing and compaction sliding unpinned blocks down, pinned blocks never moving.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/sample_heap.h"

namespace {

// Tests the sample heap alone, without channels or bank files, on a plain memory area that holds
// the heap's header, then its nodes, then the data. Blocks are on a list in address order, which
// placing, freeing and compaction follow, and have an age order, which eviction follows. The
// helpers stamp every block with its sample id, so a test can tell where a block went and whether
// its contents moved with it. Pinned blocks serve to hold gaps open that freeing would otherwise
// close.
class SampleHeapTest : public ::testing::Test {
  protected:
    // A heap with `nodes` nodes and `data` bytes of data room.
    SampleHeap* make(int32_t nodes, int32_t data) {
        const size_t bytes = sizeof(SampleHeap) + nodes * sizeof(SampleBlock) + data;
        // Words instead of bytes give the header and nodes 4-byte alignment, and the extra word
        // covers the division's remainder. A second call reuses area_, so heap and block pointers
        // from an earlier one are no longer valid.
        area_.assign(bytes / 4 + 1, 0);
        return init_sample_heap(reinterpret_cast<uint8_t*>(area_.data()),
                                static_cast<int32_t>(bytes), nodes);
    }
    SampleBlock* alloc(SampleHeap* heap, int32_t size, uint16_t id) {
        SampleBlock* block = alloc_sample_block(heap, size);
        if (block) {
            block->sample_id = id;
            // The id fills the data as a single byte, so ids in these tests have to stay below 256
            // for holds to recognise them.
            std::memset(sample_block_data(heap, block), id, static_cast<size_t>(size));
        }
        return block;
    }
    // Offset of the block's data from the start of the data area.
    static uint32_t at(const SampleHeap* heap, const SampleBlock* block) {
        // Addresses count from before the data area; taking data_start off makes expectations
        // independent of the number of nodes.
        return block->address - heap->data_start;
    }
    // The sample ids along the address list.
    static std::vector<int> address_order(SampleHeap* heap) {
        std::vector<int> ids;
        for (SampleBlock* b = sample_block_at(heap, heap->first_block); b;
             b = sample_block_at(heap, b->next_block))
            ids.push_back(b->sample_id);
        return ids;
    }
    static bool holds(SampleHeap* heap, const SampleBlock* block, uint8_t value) {
        const uint8_t* data = sample_block_data(heap, block);
        for (int32_t i = 0; i < block->size; ++i)
            if (data[i] != value) return false;
        return true;
    }
    std::vector<uint32_t> area_;
};

TEST_F(SampleHeapTest, AnAreaWithNoRoomBehindTheNodesGivesNoHeap) {
    std::vector<uint32_t> area(64, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(area.data());
    // Exactly the header and four nodes: no byte is left for data, so there is no heap, while one
    // byte more gives a heap with a data size of 1.
    const int32_t nodes_only = static_cast<int32_t>(sizeof(SampleHeap) + 4 * sizeof(SampleBlock));
    EXPECT_EQ(init_sample_heap(bytes, nodes_only, 4), nullptr);
    SampleHeap* heap = init_sample_heap(bytes, nodes_only + 1, 4);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->data_size, 1);
}

TEST_F(SampleHeapTest, BlocksArePlacedFirstFitInAddressOrder) {
    SampleHeap* heap = make(8, 1000);
    SampleBlock* a = alloc(heap, 100, 1);
    SampleBlock* x = alloc(heap, 10, 2);
    SampleBlock* b = alloc(heap, 100, 3);
    SampleBlock* c = alloc(heap, 100, 4);
    SampleBlock* y = alloc(heap, 40, 5);
    SampleBlock* d = alloc(heap, 100, 6);
    // Pinned successors stay where they are, leaving gaps of 10 and 40.
    b->flags |= SAMPLE_BLOCK_PINNED;
    d->flags |= SAMPLE_BLOCK_PINNED;
    // Before the frees the blocks start at 0, 100, 110, 210, 310 and 350. Afterwards 100 to 110
    // and 310 to 350 are free.
    free_sample_block(heap, x);
    free_sample_block(heap, y);
    EXPECT_EQ(at(heap, b), 110u);
    EXPECT_EQ(at(heap, d), 350u);
    SampleBlock* e = alloc(heap, 30, 7);
    ASSERT_NE(e, nullptr);
    // The 30 bytes do not fit the gap of 10 and go into the gap of 40 at 310, ahead of the free
    // room behind the last block.
    EXPECT_EQ(at(heap, e), at(heap, c) + 100);
    EXPECT_EQ(address_order(heap), (std::vector<int>{1, 3, 4, 7, 6}));
    EXPECT_TRUE(holds(heap, a, 1));
    EXPECT_TRUE(holds(heap, d, 6));
}

TEST_F(SampleHeapTest, ARequestLargerThanTheFreeTotalFailsAtOnce) {
    SampleHeap* heap = make(8, 300);
    alloc(heap, 100, 1);
    alloc(heap, 100, 2);
    // 200 of 300 bytes are used: 101 exceeds what is left, while exactly 100 still fits.
    EXPECT_EQ(alloc_sample_block(heap, 101), nullptr);
    EXPECT_EQ(heap->blocks_used, 2);
    EXPECT_NE(alloc_sample_block(heap, 100), nullptr);
}

TEST_F(SampleHeapTest, NoFreeNodeOrNoGapLargeEnoughGivesNoBlock) {
    SampleHeap* heap = make(2, 1000);
    alloc(heap, 10, 1);
    alloc(heap, 10, 2);
    EXPECT_EQ(alloc_sample_block(heap, 10), nullptr);  // every node used

    heap = make(4, 300);
    SampleBlock* a = alloc(heap, 100, 1);
    SampleBlock* b = alloc(heap, 100, 2);
    alloc(heap, 100, 3);
    b->flags |= SAMPLE_BLOCK_PINNED;
    free_sample_block(heap, a);  // the room in front of the first block is never used
    EXPECT_EQ(heap->bytes_used, 200);
    // 100 bytes are free in total, so the quick check on the total passes, but they all lie in
    // front of the first block. The failed request must not use up a node either.
    EXPECT_EQ(alloc_sample_block(heap, 50), nullptr);
    EXPECT_EQ(heap->blocks_used, 2);
}

TEST_F(SampleHeapTest, FreeingSlidesTheNextBlockDownUnlessItIsPinned) {
    struct Case {
        bool pinned;
        uint32_t successor_at;
    };
    // Block 2 starts at 100. Unpinned it slides to 0 and ends at 50, leaving a gap up to block 3
    // at 150; pinned it stays at 100.
    for (const Case c : {Case{false, 0}, Case{true, 100}}) {
        SCOPED_TRACE(c.pinned);
        SampleHeap* heap = make(4, 1000);
        SampleBlock* a = alloc(heap, 100, 1);
        SampleBlock* b = alloc(heap, 50, 2);
        SampleBlock* after = alloc(heap, 20, 3);
        if (c.pinned) b->flags |= SAMPLE_BLOCK_PINNED;
        EXPECT_EQ(free_sample_block(heap, a), 1);
        EXPECT_EQ(at(heap, b), c.successor_at);
        EXPECT_TRUE(holds(heap, b, 2));
        EXPECT_EQ(at(heap, after), 150u);  // later gaps are left to compaction
        // The freed block headed the address list, so the list must now start at its successor.
        EXPECT_EQ(heap->first_block, sample_block_link(heap, b));
        // Cleared flags mark the node as free for reuse.
        EXPECT_EQ(a->flags, 0);
    }
}

TEST_F(SampleHeapTest, TheOldestUnlockedBlockIsEvictedAndTouchingMakesABlockNewest) {
    SampleHeap* heap = make(4, 1000);
    SampleBlock* a = alloc(heap, 10, 1);
    SampleBlock* b = alloc(heap, 10, 2);
    alloc(heap, 10, 3);
    touch_sample_block(heap, a);      // age order now 2, 3, 1
    b->flags |= SAMPLE_BLOCK_LOCKED;  // 2 stays
    EXPECT_EQ(evict_oldest_sample(heap), 3);
    EXPECT_EQ(evict_oldest_sample(heap), 1);
    // Just the locked block 2 is left, and -1 says that nothing could go.
    EXPECT_EQ(evict_oldest_sample(heap), -1);
    EXPECT_EQ(heap->blocks_used, 1);
    EXPECT_EQ(address_order(heap), (std::vector<int>{2}));
}

TEST_F(SampleHeapTest, WithEveryBlockLockedNothingIsEvicted) {
    SampleHeap* heap = make(4, 1000);
    for (uint16_t id = 1; id <= 3; ++id) alloc(heap, 10, id)->flags |= SAMPLE_BLOCK_LOCKED;
    EXPECT_EQ(evict_oldest_sample(heap), -1);
    EXPECT_EQ(heap->blocks_used, 3);
    EXPECT_EQ(heap->bytes_used, 30);
    EXPECT_EQ(evict_oldest_sample(make(4, 100)), -1);  // nothing used
}

TEST_F(SampleHeapTest, CompactionMovesOneUnpinnedBlockAStep) {
    SampleHeap* heap = make(6, 1000);
    SampleBlock* a = alloc(heap, 10, 1);
    SampleBlock* gap1 = alloc(heap, 10, 2);
    SampleBlock* b = alloc(heap, 10, 3);
    SampleBlock* gap2 = alloc(heap, 10, 4);
    SampleBlock* c = alloc(heap, 10, 5);
    // The pins keep blocks 3 and 5 at 20 and 40 while their neighbours are freed, so that two gaps
    // are open at once.
    b->flags |= SAMPLE_BLOCK_PINNED;
    c->flags |= SAMPLE_BLOCK_PINNED;
    free_sample_block(heap, gap1);
    free_sample_block(heap, gap2);
    // Plain assignment drops the pin and leaves the block in use.
    b->flags = SAMPLE_BLOCK_USED;
    c->flags = SAMPLE_BLOCK_USED;
    compact_sample_heap_step(heap);
    // The first step moves block 3 from 20 to 10 and leaves block 5 alone; the second moves block
    // 5 from 40 to 20, right behind it.
    EXPECT_EQ(at(heap, b), 10u);
    EXPECT_EQ(at(heap, c), 40u);
    compact_sample_heap_step(heap);
    EXPECT_EQ(at(heap, c), 20u);
    EXPECT_TRUE(holds(heap, c, 5));
    EXPECT_EQ(at(heap, a), 0u);
}

TEST_F(SampleHeapTest, CompactionLeavesAGapInFrontOfAPinnedBlock) {
    SampleHeap* heap = make(4, 1000);
    alloc(heap, 10, 1);
    SampleBlock* gap = alloc(heap, 10, 2);
    SampleBlock* b = alloc(heap, 10, 3);
    b->flags |= SAMPLE_BLOCK_PINNED;
    free_sample_block(heap, gap);
    compact_sample_heap_step(heap);
    EXPECT_EQ(at(heap, b), 20u);
    // A null heap is accepted and ignored, so a caller need not check that a cache exists.
    compact_sample_heap_step(nullptr);
}

}  // namespace
