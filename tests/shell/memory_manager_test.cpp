/*
 * Tests of an allocator that describes its memory with a fixed table of linked block records. It
 * collects extended memory from the runtime heap and then conventional memory from DOS, each piece
 * becoming an area; requests split free blocks, and freeing joins neighbours of the same area
 * again. The first request does the collecting, so a test can allocate without calling the init.
 * The state lives in globals shared by the tests, so the fixture releases everything before it
 * drops or replaces the address space.
 */
#include "shell/memory_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "platform/dos_memory.h"
#include "platform/interrupts.h"
#include "platform/runtime_heap.h"

namespace {

constexpr uint32_t kMegabyte = 1024 * 1024;
// Conventional memory from the first free segment to 640 KB, less the 64 KB the collection
// leaves to others: the one DOS area, starting right after those 64 KB.
constexpr uint32_t kDosAreaAddress = kFirstFreeDosSegment * 16 + 0x10000;
constexpr uint32_t kDosAreaSize = 0xA0000 - kDosAreaAddress;

class MemoryManager : public ::testing::Test {
  protected:
    void SetUp() override { fresh_machine(4 * kMegabyte); }
    void TearDown() override {
        // Must come first, while the address space that holds the collected memory still exists.
        release_all_memory();
        release_address_space();
        reset_interrupts();
    }
    // The size counts from address 0 and includes the first megabyte, so 4 MB leaves 3 MB of
    // extended memory.
    static void fresh_machine(uint32_t size) {
        release_all_memory();
        reset_interrupts();
        init_address_space(size);
    }
    struct Seen {
        uint32_t size;
        bool in_use;
        uint8_t area;
        bool operator==(const Seen&) const = default;
    };
    static std::vector<Seen> block_list() {
        std::vector<Seen> seen;
        // Follows the links from record 0, not the order of the table. An empty record (size 0)
        // ends the walk just as a null link does.
        for (MemoryBlock* b = &memory_blocks[0]; b && b->size; b = b->next) {
            seen.push_back({b->size, b->in_use != 0, b->area});
        }
        return seen;
    }
    static uint32_t linear(const void* p) { return ptr_to_linear(p); }
};

TEST_F(MemoryManager, CollectsExtendedThenConventionalMemory) {
    ASSERT_EQ(init_memory_manager(), 1);
    // All 3 MB of extended memory in one piece, then the DOS area.
    EXPECT_EQ(memory_areas[0].address, kExtendedMemoryBase);
    // Selector 0 goes with a piece of the runtime heap; the DOS area has a nonzero one.
    EXPECT_EQ(memory_areas[0].selector, 0u);
    EXPECT_EQ(memory_areas[0].size, 3 * kMegabyte);
    EXPECT_EQ(memory_areas[1].address, kDosAreaAddress);
    EXPECT_NE(memory_areas[1].selector, 0u);
    EXPECT_EQ(memory_areas[1].size, kDosAreaSize);
    EXPECT_EQ(memory_areas[2].size, 0u);
    EXPECT_EQ(block_list(),
              (std::vector<Seen>{{3 * kMegabyte, false, 0}, {kDosAreaSize, false, 1}}));
    // The 64 KB kept back while collecting are free again.
    EXPECT_EQ(dos_memory_largest_free(), 0x1000u);
    EXPECT_EQ(memory_statistics.total, 3 * kMegabyte + kDosAreaSize);
    EXPECT_EQ(memory_statistics.free, 3 * kMegabyte + kDosAreaSize);
    EXPECT_EQ(memory_statistics.used, 0u);
    EXPECT_EQ(memory_statistics.largest_free, 3 * kMegabyte);
    EXPECT_EQ(memory_statistics.smallest_free, kDosAreaSize);
}

TEST_F(MemoryManager, GrowsHeapPiecesInPlaceAndTakesSmallerPiecesToo) {
    // A 5000-byte gap (5008 with the heap's 16-byte steps) before a block kept by someone else.
    void* gap = runtime_heap_allocate(5000);
    // Stays allocated, so the free heap remains split into two pieces that cannot join.
    ASSERT_NE(runtime_heap_allocate(16), nullptr);
    runtime_heap_free(gap);
    ASSERT_EQ(init_memory_manager(), 1);
    // The rest after the kept block: 3 MB - 5024 bytes, found as 766 pages of 4 KB and grown
    // in place by the 3168 bytes after them; then the gap: 4096 grown by 912.
    uint32_t rest = 3 * kMegabyte - 5024;
    EXPECT_EQ(memory_areas[0].address, kExtendedMemoryBase + 5024);
    EXPECT_EQ(memory_areas[0].size, rest);
    EXPECT_EQ(memory_areas[1].address, kExtendedMemoryBase);
    EXPECT_EQ(memory_areas[1].size, 5008u);
    EXPECT_NE(memory_areas[2].selector, 0u);
    EXPECT_EQ(memory_areas[3].size, 0u);

    // Blocks of different areas next to each other in the list are never merged.
    void* a = allocate_memory(rest);
    void* b = allocate_memory(5008);
    EXPECT_EQ(linear(a), kExtendedMemoryBase + 5024);
    EXPECT_EQ(linear(b), kExtendedMemoryBase);
    EXPECT_EQ(free_memory(a), 1);
    EXPECT_EQ(free_memory(b), 1);
    EXPECT_EQ(block_list(),
              (std::vector<Seen>{{rest, false, 0}, {5008, false, 1}, {kDosAreaSize, false, 2}}));
    // The first two areas have this many bytes free between them, yet no single block spans both.
    EXPECT_EQ(allocate_memory(rest + 5008), nullptr);
}

TEST_F(MemoryManager, RoundsToFourBytesAndConventionalToSixteen) {
    void* a = allocate_memory(1);
    void* b = allocate_memory(1);
    // A size of 1 is rounded up to 4 here and to 16 for conventional memory. The used count holds
    // the rounded sizes: 2 * 4 + 2 * 16.
    EXPECT_EQ(linear(b) - linear(a), 4u);
    void* c = allocate_dos_memory(1);
    void* d = allocate_dos_memory(1);
    EXPECT_EQ(linear(c), kDosAreaAddress);
    EXPECT_EQ(linear(d) - linear(c), 16u);
    EXPECT_EQ(memory_statistics.used, 8u + 32u);
}

TEST_F(MemoryManager, BestFitTakesTheSmallestFreeBlockAndSplitsIt) {
    void* p100 = allocate_memory(100);
    // The 4-byte blocks stay in use and keep the two freed ones from merging with each other or
    // with the rest.
    allocate_memory(4);
    void* p120 = allocate_memory(120);
    allocate_memory(4);
    free_memory(p100);
    free_memory(p120);
    EXPECT_EQ(allocate_memory(96), p100);
    // What is left of the 100 bytes is now the smallest block that fits 4.
    EXPECT_EQ(linear(allocate_memory(4)), linear(p100) + 96);
    EXPECT_EQ(allocate_memory(120), p120);
}

TEST_F(MemoryManager, FreeingMergesWithTheFreeBlockBefore) {
    void* a = allocate_memory(64);
    void* b = allocate_memory(64);
    void* c = allocate_memory(64);
    // Keeps c apart from the free rest of the heap, so the lists below show merging with the block
    // before and nothing else.
    allocate_memory(64);
    uint32_t rest = 3 * kMegabyte - 256;
    free_memory(a);
    free_memory(b);
    EXPECT_EQ(block_list(), (std::vector<Seen>{{128, false, 0},
                                               {64, true, 0},
                                               {64, true, 0},
                                               {rest, false, 0},
                                               {kDosAreaSize, false, 1}}));
    free_memory(c);
    EXPECT_EQ(block_list(),
              (std::vector<Seen>{
                  {192, false, 0}, {64, true, 0}, {rest, false, 0}, {kDosAreaSize, false, 1}}));
    EXPECT_EQ(allocate_memory(192), a);
}

TEST_F(MemoryManager, FallsBackToConventionalMemoryWhenTheHeapIsTooSmall) {
    fresh_machine(kMegabyte + 256 * 1024);
    // There are only 256 KB of extended memory, so the request goes to the DOS area, where sizes
    // step by 16: 300001 becomes 300016.
    void* big = allocate_memory(300001);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(linear(big), kDosAreaAddress);
    EXPECT_EQ(linear(allocate_dos_memory(16)), kDosAreaAddress + 300016);
    EXPECT_EQ(allocate_memory(kDosAreaSize), nullptr);
}

TEST_F(MemoryManager, HandsOutZeroedMemoryAndRefusesEmptyOrHugeSizes) {
    auto p = static_cast<uint8_t*>(allocate_memory(256));
    std::memset(p, 0xAB, 256);
    free_memory(p);
    auto q = static_cast<uint8_t*>(allocate_memory(256));
    // The same address has to come back, or the loop would not be reading the bytes that were
    // filled with 0xAB.
    ASSERT_EQ(q, p);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(q[i], 0) << i;
    EXPECT_EQ(allocate_memory(0), nullptr);
    // Rounded up in 32 bits, such a size wraps to an empty one: 0xFFFFFFFF + 3 is 2, and clearing
    // the low two bits leaves 0.
    EXPECT_EQ(allocate_memory(0xFFFFFFFFu), nullptr);  // -1 from a failed length query
    EXPECT_EQ(allocate_dos_memory(0), nullptr);
    EXPECT_EQ(allocate_dos_memory(0xFFFFFFF8u), nullptr);
    EXPECT_EQ(block_list().size(), 3u);  // no empty block was made
}

TEST_F(MemoryManager, FreeingUnknownPointersChangesNothing) {
    auto p = static_cast<uint8_t*>(allocate_memory(64));
    int local = 0;
    EXPECT_EQ(free_memory(&local), -1);
    EXPECT_EQ(free_memory(nullptr), -1);
    // An address inside a block does not count; it must be the block's start.
    EXPECT_EQ(free_memory(p + 4), -1);
    EXPECT_EQ(block_list().front(), (Seen{64, true, 0}));
    EXPECT_EQ(free_memory(p), 1);
    EXPECT_EQ(free_memory(p), 1);  // still a block there: marked free again
}

TEST_F(MemoryManager, ResizeGrowsIntoTheFreeBlockAfter) {
    void* a = allocate_memory(64);
    void* b = allocate_memory(64);
    void* c = allocate_memory(64);
    // Three results: 1 when the block ends up with the size asked for, 0 for a smaller size, which
    // changes nothing, and -1 when it cannot grow.
    EXPECT_EQ(resize_memory(a, 64), 1);
    EXPECT_EQ(resize_memory(a, 32), 0);
    EXPECT_EQ(block_list().front(), (Seen{64, true, 0}));
    EXPECT_EQ(resize_memory(a, 65), -1);  // b is in use
    free_memory(b);
    EXPECT_EQ(resize_memory(a, 100), 1);  // takes 36 of b's 64
    EXPECT_EQ(block_list()[0], (Seen{100, true, 0}));
    EXPECT_EQ(block_list()[1], (Seen{28, false, 0}));
    EXPECT_EQ(resize_memory(a, 128), 1);  // takes the rest: the record goes
    EXPECT_EQ(block_list()[1], (Seen{64, true, 0}));
    // c has 64 bytes and the free rest after it 3 MB - 192, together 128 bytes short.
    EXPECT_EQ(resize_memory(c, 3 * kMegabyte), -1);
    EXPECT_EQ(resize_memory(b, 200), -1);  // no block starts there now
}

TEST_F(MemoryManager, ShrinkCutsOffAFreeRest) {
    void* a = allocate_memory(64);
    allocate_memory(64);
    // A larger size is refused even if the block after were free; growing is left to
    // resize_memory.
    EXPECT_EQ(shrink_memory(a, 65), -1);
    EXPECT_EQ(shrink_memory(a, 64), 1);
    EXPECT_EQ(shrink_memory(a, 40), 1);
    EXPECT_EQ(block_list()[0], (Seen{40, true, 0}));
    EXPECT_EQ(block_list()[1], (Seen{24, false, 0}));
    EXPECT_EQ(linear(allocate_memory(24)), linear(a) + 40);
}

TEST_F(MemoryManager, RunningOutOfBlockRecordsLeavesOnlyExactFits) {
    // Two areas leave 254 empty records, one per split.
    std::vector<void*> blocks;
    // Each pass cuts 4 bytes off the large free block and uses up one record. Afterwards 254
    // blocks in use and the two free rests fill all 256 records.
    for (int i = 0; i < 254; ++i) {
        void* p = allocate_memory(4);
        ASSERT_NE(p, nullptr) << i;
        blocks.push_back(p);
    }
    // Almost 3 MB is still free, but taking a part of it needs a record for the remainder.
    EXPECT_EQ(allocate_memory(4), nullptr);
    EXPECT_EQ(allocate_dos_memory(16), nullptr);
    free_memory(blocks[100]);  // between two blocks in use: nothing merges
    // An exact fit splits nothing and so needs no record.
    EXPECT_EQ(allocate_memory(4), blocks[100]);
    EXPECT_EQ(allocate_memory(8), nullptr);
}

TEST_F(MemoryManager, ReleaseGivesEverythingBackAndTheNextCallStartsAgain) {
    allocate_memory(1000);
    allocate_dos_memory(1000);
    EXPECT_EQ(release_all_memory(), 1);
    EXPECT_EQ(memory_areas[0].size, 0u);
    EXPECT_EQ(runtime_heap_free_bytes(), 3u * kMegabyte);
    EXPECT_EQ(dos_memory_largest_free(), uint32_t{kDosMemoryTopSegment - kFirstFreeDosSegment});
    // Releasing when nothing is held still succeeds, and the next request collects the memory
    // again.
    EXPECT_EQ(release_all_memory(), 1);
    EXPECT_EQ(linear(allocate_memory(16)), kExtendedMemoryBase);
}

TEST_F(MemoryManager, RequestsConventionalBlocksForOthers) {
    EXPECT_EQ(request_dos_memory(640 * 1024), 0u);
    uint32_t got = request_dos_memory(1000);
    ASSERT_NE(got, 0u);
    // The low half is the segment; the high half is what release_dos_memory takes.
    EXPECT_EQ(got & 0xFFFF, kFirstFreeDosSegment);
    // 1000 bytes take 63 paragraphs of 16. The remainder is still free in one piece, so this call
    // does not set off the collecting, which would have left only 0x1000 paragraphs.
    EXPECT_EQ(dos_memory_largest_free(),
              uint32_t{kDosMemoryTopSegment - kFirstFreeDosSegment} - 63);
    release_dos_memory(got >> 16);
    EXPECT_EQ(dos_memory_largest_free(), uint32_t{kDosMemoryTopSegment - kFirstFreeDosSegment});
    release_dos_memory(0);
}

TEST_F(MemoryManager, StartsTheMachineItNeeds) {
    release_address_space();
    void* p = allocate_memory(16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(address_space_ready());
    // 63 MB of extended memory: three 16 MB pieces, each grown in place by 4 KB, and the
    // 15 MB - 12 KB left. The smallest piece is the best fit.
    const uint32_t grown = 16 * kMegabyte + 4096;
    EXPECT_EQ(memory_areas[0].size, grown);
    EXPECT_EQ(memory_areas[2].size, grown);
    EXPECT_EQ(memory_areas[3].size, 15 * kMegabyte - 3 * 4096);
    // The DOS area is smaller still but is passed over, because allocate_memory turns to it only
    // when the heap areas cannot serve the request.
    EXPECT_EQ(linear(p), kExtendedMemoryBase + 3 * grown);
}

TEST_F(MemoryManager, WorksWithoutConventionalMemory) {
    // A set carry flag is how interrupt 0x31 reports failure, so requests for conventional memory
    // are refused and the heap piece is the one area made.
    set_interrupt_service(0x31, [](CpuRegisters& regs) { regs.carry = true; });
    EXPECT_EQ(allocate_dos_memory(16), nullptr);
    EXPECT_NE(allocate_memory(16), nullptr);
    EXPECT_EQ(memory_areas[1].size, 0u);
}

TEST_F(MemoryManager, ANewAddressSpaceIsCollectedAfresh) {
    allocate_memory(1000);
    // No release comes before this. The manager has to notice the new space and drop its old
    // records, or the next block would start 1000 bytes further on.
    init_address_space(2 * kMegabyte);
    EXPECT_EQ(linear(allocate_memory(16)), kExtendedMemoryBase);
    EXPECT_EQ(memory_areas[0].size, kMegabyte);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The tests are nested because a compiler without __has_feature could not parse both in one
// condition.
#define MEMORY_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// The macro GCC defines. Defining the same name again with the same value is allowed, so both
// branches may apply.
#define MEMORY_TEST_ASAN 1
#endif

#ifdef MEMORY_TEST_ASAN
TEST_F(MemoryManager, FreeMemoryIsPoisoned) {
    // volatile keeps the compiler from dropping the stores. Byte 64 is the first past the block
    // but still inside the collected piece, so it takes poisoning to catch the write. Each death
    // check runs in a child process, so this one carries on.
    auto p = static_cast<volatile uint8_t*>(allocate_memory(64));
    p[63] = 1;
    EXPECT_DEATH(p[64] = 1, "use-after-poison");
    free_memory(const_cast<uint8_t*>(p));
    EXPECT_DEATH(p[0] = 1, "use-after-poison");
}
#endif

}  // namespace
