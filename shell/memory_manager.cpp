// Best fit over the memory collected once from the machine: conventional memory through the
// DPMI host, extended memory from the runtime heap.
#include "shell/memory_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/address_space.h"
#include "platform/dos_memory.h"
#include "platform/dpmi.h"
#include "platform/runtime_heap.h"

MemoryArea memory_areas[kMemoryTableSize];
MemoryBlock memory_blocks[kMemoryTableSize];
MemoryStatistics memory_statistics;

namespace {

constexpr uint32_t kKilobyte = 1024;
constexpr uint32_t kLargestHeapPiece = 16 * 1024 * kKilobyte;
constexpr uint32_t kHeapStep = 4096;
constexpr uint32_t kSmallPieceStep = 16;
constexpr uint32_t kReservedParagraphs = 4096;  // 64 KB left to others while collecting
constexpr uint32_t kConventionalLimit = 640 * kKilobyte;

uint32_t area_count = 0;
uint32_t set_up_generation = 0;  // the address space the tables describe

// --- the machine ---

// DPMI 0100h: (selector << 16) | segment, or 0.
uint32_t dpmi_allocate(uint32_t paragraphs) {
    CpuRegisters regs;
    regs.eax = 0x0100;
    regs.ebx = paragraphs;
    call_interrupt(kDpmiInterrupt, regs);
    if (regs.carry) return 0;
    return (regs.edx & 0xFFFF) << 16 | (regs.eax & 0xFFFF);
}

void dpmi_free(uint32_t selector) {
    CpuRegisters regs;
    regs.eax = 0x0101;
    regs.edx = selector;
    call_interrupt(kDpmiInterrupt, regs);
}

// The machine may not have been started (tests, tools): make the address space and the DPMI
// host that the collection needs.
void ensure_machine() {
    if (!address_space_ready()) init_address_space();
    install_dos_memory();
}

// A new address space leaves the tables describing memory that no longer exists.
void forget_stale_tables() {
    // A nonzero size in the first area is the sign that the tables are filled. Only the areas are
    // cleared here; init_memory_manager clears the blocks before it fills them again.
    if (memory_areas[0].size && set_up_generation != address_space_generation()) {
        std::memset(memory_areas, 0, sizeof memory_areas);
        area_count = 0;
    }
}

bool set_up() {
    forget_stale_tables();
    return memory_areas[0].size != 0;
}

// --- collection ---

bool add_area(uint32_t address, uint32_t selector, uint32_t size) {
    if (area_count >= kMemoryTableSize) return false;
    memory_areas[area_count++] = MemoryArea{address, selector, size};
    return true;
}

void collect_dos_areas() {
    // The size drops only after a refusal, so each size is asked for again until the host has no
    // more of it. The first try is 654336 bytes, or 40896 paragraphs.
    for (uint32_t n = 639 * kKilobyte; n >= kKilobyte && area_count < kMemoryTableSize;) {
        uint32_t got = dpmi_allocate((n + 15) / 16);
        if (!got) {
            n -= kKilobyte;
            continue;
        }
        add_area((got & 0xFFFF) * 16, got >> 16, n);
    }
}

// Tries to stretch the block where it lies by 4096 bytes, then by 16 fewer each time, and returns
// the size reached, or n when no step succeeds. This picks up remainders too small for the
// caller's 4096-byte steps.
uint32_t grow_in_place(void* block, uint32_t n) {
    for (uint32_t extra = kHeapStep; extra >= kSmallPieceStep; extra -= kSmallPieceStep) {
        if (runtime_heap_expand(block, n + extra)) return n + extra;
    }
    return n;
}

void collect_heap_areas() {
    for (uint32_t n = kLargestHeapPiece; n >= kHeapStep && area_count < kMemoryTableSize;) {
        void* block = runtime_heap_allocate(n);
        if (!block) {
            n -= kHeapStep;
            continue;
        }
        add_area(ptr_to_linear(block), 0, grow_in_place(block, n));
    }
    for (uint32_t n = kHeapStep; n >= kSmallPieceStep && area_count < kMemoryTableSize;) {
        void* block = runtime_heap_allocate(n);
        if (!block) {
            n -= kSmallPieceStep;
            continue;
        }
        add_area(ptr_to_linear(block), 0, n);
    }
}

// --- blocks ---

void poison_block(const MemoryBlock& block) {
    poison_linear(block.address, block.size);
}

void recompute_statistics() {
    MemoryStatistics s{0, 0, 0, 0, 0xFFFFFFFFu};
    // Record 0 stays the head of the list: split adds records after a block, and merging only
    // removes one that has a predecessor. Walks can therefore start here, and they stop at once
    // when nothing was collected.
    for (MemoryBlock* b = &memory_blocks[0]; b && b->size; b = b->next) {
        s.total += b->size;
        if (b->in_use) {
            s.used += b->size;
            continue;
        }
        s.free += b->size;
        s.largest_free = std::max(s.largest_free, b->size);
        s.smallest_free = std::min(s.smallest_free, b->size);
    }
    auto down4 = [](uint32_t v) { return v & ~3u; };
    // The mark for no free block is kept as it is, since rounding would turn it into 0xFFFFFFFC.
    memory_statistics = {down4(s.total), down4(s.free), down4(s.used), down4(s.largest_free),
                         s.smallest_free == 0xFFFFFFFFu ? s.smallest_free : down4(s.smallest_free)};
}

bool is_dos_area(const MemoryBlock& block) {
    return memory_areas[block.area].selector != 0;
}

MemoryBlock* best_fit(uint32_t size, bool dos) {
    MemoryBlock* best = nullptr;
    for (MemoryBlock* b = &memory_blocks[0]; b && b->size; b = b->next) {
        if (b->in_use || is_dos_area(*b) != dos || b->size < size) continue;
        // Strictly smaller, so the earliest in list order wins a tie: for 100 bytes with free
        // blocks of 400, 120 and 120, the first 120 is taken.
        if (!best || b->size < best->size) best = b;
    }
    return best;
}

MemoryBlock* empty_record() {
    for (MemoryBlock& b : memory_blocks) {
        if (b.size == 0) return &b;
    }
    return nullptr;
}

// Cuts `block` to `size`, the rest becoming a free block right after it; false when no record
// is left for the rest.
bool split(MemoryBlock* block, uint32_t size) {
    // The record is found before anything changes, so a full table leaves the block whole. Callers
    // pass a size below the block's, since a rest of size 0 would end the list walks. Cutting 256
    // bytes at 0x1000 to 64 leaves 192 at 0x1040.
    MemoryBlock* rest = empty_record();
    if (!rest) return false;
    *rest =
        MemoryBlock{block->address + size, block->size - size, block->next, block, 0, block->area};
    if (block->next) block->next->prev = rest;
    block->next = rest;
    block->size = size;
    return true;
}

bool take(MemoryBlock* block, uint32_t size) {
    if (block->size != size && !split(block, size)) return false;
    block->in_use = 1;
    return true;
}

void unlink_record(MemoryBlock* block) {
    if (block->prev) block->prev->next = block->next;
    if (block->next) block->next->prev = block->prev;
    *block = MemoryBlock{};
}

// Folds each free block into a free predecessor of the same area in one pass. With A, B and C
// free, B goes into A, unlinking makes A the predecessor of C, and C follows. Areas stay apart
// because each goes back to the machine as its own piece.
void merge_free_neighbours() {
    for (MemoryBlock* b = &memory_blocks[0]; b && b->size;) {
        MemoryBlock* prev = b->prev;
        // The follower is read first because unlink_record wipes this record.
        MemoryBlock* next = b->next;
        if (!b->in_use && prev && !prev->in_use && prev->area == b->area) {
            prev->size += b->size;
            unlink_record(b);
        }
        b = next;
    }
}

// Only the first address of a block matches; a pointer into its middle gives null.
MemoryBlock* block_at(const void* pointer) {
    uint32_t address = ptr_to_linear(pointer);
    if (!address || !set_up()) return nullptr;
    for (MemoryBlock* b = &memory_blocks[0]; b && b->size; b = b->next) {
        if (b->address == address) return b;
    }
    return nullptr;
}

// Sizes are rounded up in 64 bits so that huge requests (such as -1 from a failed length
// query) are refused rather than wrapped to a small block.
bool rounded(uint32_t size, uint32_t unit, uint32_t* out) {
    // With a unit of 4, 13 gives 16; 0 gives 0 and 0xFFFFFFFF gives 0x100000000, both refused.
    uint64_t r = (uint64_t{size} + unit - 1) / unit * unit;
    if (r == 0 || r > 0xFFFFFFFFull) return false;
    *out = static_cast<uint32_t>(r);
    return true;
}

void* hand_out(MemoryBlock* block) {
    recompute_statistics();
    // The poison must be lifted before the bytes are cleared. The whole rounded block is zeroed,
    // not just the bytes asked for.
    unpoison_linear(block->address, block->size);
    uint8_t* p = linear_to_ptr(block->address);
    std::memset(p, 0, block->size);
    return p;
}

}  // namespace

int32_t init_memory_manager() {
    if (set_up()) return 1;
    ensure_machine();
    set_up_generation = address_space_generation();
    // Held during the collection so that the loops below cannot take it, and given back once the
    // blocks are set up; a refusal is tolerated.
    uint32_t reserve = dpmi_allocate(kReservedParagraphs);
    std::memset(memory_areas, 0, sizeof memory_areas);
    std::memset(memory_blocks, 0, sizeof memory_blocks);
    area_count = 0;
    collect_dos_areas();
    collect_heap_areas();
    // The heap first: the list order only decides between equally small blocks.
    std::stable_sort(
        memory_areas, memory_areas + area_count,
        [](const MemoryArea& a, const MemoryArea& b) { return a.selector < b.selector; });
    // Block i starts as the whole of area i, so the sort has to come first: the area index stored
    // here must stay valid.
    for (uint32_t i = 0; i < area_count; ++i) {
        MemoryBlock& block = memory_blocks[i];
        block = MemoryBlock{memory_areas[i].address, memory_areas[i].size, nullptr, nullptr, 0,
                            static_cast<uint8_t>(i)};
        if (i) {
            block.prev = &memory_blocks[i - 1];
            memory_blocks[i - 1].next = &block;
        }
        poison_block(block);
    }
    if (reserve) dpmi_free(reserve >> 16);
    recompute_statistics();
    return 1;
}

void* allocate_memory(uint32_t size) {
    init_memory_manager();
    uint32_t wanted;
    if (!rounded(size, 4, &wanted)) return nullptr;
    MemoryBlock* block = best_fit(wanted, false);
    // Without a heap block that fits, or a record to split it with, conventional memory is tried
    // with the unrounded size, which is rounded to 16 there.
    if (!block || !take(block, wanted)) return allocate_dos_memory(size);
    return hand_out(block);
}

void* allocate_dos_memory(uint32_t size) {
    init_memory_manager();
    uint32_t wanted;
    if (!rounded(size, 16, &wanted)) return nullptr;
    MemoryBlock* block = best_fit(wanted, true);
    if (!block || !take(block, wanted)) return nullptr;
    return hand_out(block);
}

int32_t free_memory(void* pointer) {
    MemoryBlock* block = block_at(pointer);
    if (!block) return -1;
    block->in_use = 0;
    // Poison before merging: the merge may fold this record into its predecessor and clear it.
    poison_block(*block);
    merge_free_neighbours();
    recompute_statistics();
    return 1;
}

// Grows a block in place with bytes from the free block right after it in the same area; the data
// never moves. A smaller size returns 0 and changes nothing. From 64 to 100 bytes, a follower of
// exactly 36 vanishes and a larger one starts 36 bytes later.
int32_t resize_memory(void* pointer, uint32_t new_size) {
    MemoryBlock* block = block_at(pointer);
    uint32_t wanted;
    if (!block || !rounded(new_size, 4, &wanted)) return -1;
    if (wanted == block->size) return 1;
    if (wanted < block->size) return 0;
    MemoryBlock* next = block->next;
    uint32_t needed = wanted - block->size;
    if (!next || !next->size || next->in_use || next->area != block->area || next->size < needed) {
        return -1;
    }
    unpoison_linear(block->address + block->size, needed);
    if (next->size == needed) {
        unlink_record(next);
    } else {
        next->address += needed;
        next->size -= needed;
    }
    block->size = wanted;
    merge_free_neighbours();
    recompute_statistics();
    return 1;
}

// Cuts the tail off as a free block, which the merge joins to a free follower. With no record left
// for the tail the block keeps its size and the result is still 1.
int32_t shrink_memory(void* pointer, uint32_t new_size) {
    MemoryBlock* block = block_at(pointer);
    uint32_t wanted;
    if (!block || !rounded(new_size, 4, &wanted) || wanted > block->size) return -1;
    if (wanted == block->size) return 1;
    if (split(block, wanted)) poison_block(*block->next);
    merge_free_neighbours();
    recompute_statistics();
    return 1;
}

int32_t release_all_memory() {
    if (!set_up()) return 1;
    for (uint32_t i = 0; i < kMemoryTableSize && memory_areas[i].size; ++i) {
        const MemoryArea& area = memory_areas[i];
        if (area.selector) {
            dpmi_free(area.selector);
        } else {
            runtime_heap_free(linear_to_ptr(area.address));
        }
        // With the first area emptied, set_up reports false: the old block records are ignored and
        // the next allocation collects anew.
        memory_areas[i] = MemoryArea{};
    }
    area_count = 0;
    return 1;
}

// Asks the host directly, outside the manager's tables. The size limit also keeps the rounding
// from wrapping, and release_dos_memory takes the upper 16 bits of the result.
uint32_t request_dos_memory(uint32_t size) {
    if (size >= kConventionalLimit) return 0;
    ensure_machine();
    return dpmi_allocate((size + 15) / 16);
}

void release_dos_memory(uint32_t selector) {
    if (selector) dpmi_free(selector);
}
