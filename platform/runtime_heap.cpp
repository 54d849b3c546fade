/*
 * Hands out blocks of the address space from the extended memory base up, first fit, with the
 * records kept in an ordered map outside that space. Poisoning follows the records: a block is
 * opened when allocated or grown, and closed where it is trimmed or freed. The public calls first
 * drop records left from an earlier address space.
 */
#include "platform/runtime_heap.h"

#include <map>

#include "platform/address_space.h"

namespace {

constexpr uint64_t kHeapAlignment = 16;

// Allocated blocks: linear address to size. The blocks of an earlier address space are
// forgotten when the space is made anew.
std::map<uint32_t, uint32_t> blocks;
uint32_t blocks_generation = 0;

void forget_stale_heap_blocks() {
    if (blocks_generation == address_space_generation()) return;
    blocks.clear();
    blocks_generation = address_space_generation();
}

uint64_t heap_end() {
    return address_space_ready() ? address_space_size() : 0;
}

uint64_t rounded(uint64_t size) {
    // A size of 20 becomes 32; in 64 bits a size near 4 GiB cannot wrap to 0.
    return (size + kHeapAlignment - 1) / kHeapAlignment * kHeapAlignment;
}

// Where the free space after `address` ends: the next block or the end of the space.
uint64_t next_block_start(uint32_t address) {
    auto next = blocks.upper_bound(address);
    return next == blocks.end() ? heap_end() : next->first;
}

}  // namespace

void* runtime_heap_allocate(uint32_t size) {
    forget_stale_heap_blocks();
    if (size == 0 || !address_space_ready()) return nullptr;
    uint64_t wanted = rounded(size);
    uint64_t at = kExtendedMemoryBase;
    // Relies on address order: `at` is the end of the block before. With 32-byte blocks at base
    // and base + 64, a request for 20 bytes lands at base + 32.
    for (const auto& [address, length] : blocks) {
        if (address >= at + wanted) break;
        at = rounded(uint64_t{address} + length);
    }
    if (at + wanted > heap_end()) return nullptr;
    blocks[static_cast<uint32_t>(at)] = static_cast<uint32_t>(wanted);
    unpoison_linear(static_cast<uint32_t>(at), wanted);
    return linear_to_ptr(static_cast<uint32_t>(at));
}

bool runtime_heap_expand(void* block, uint32_t new_size) {
    forget_stale_heap_blocks();
    auto it = blocks.find(ptr_to_linear(block));
    if (it == blocks.end() || new_size == 0) return false;
    uint64_t wanted = rounded(new_size);
    uint32_t address = it->first;
    // Growth happens only in place; on false the block keeps its size.
    if (uint64_t{address} + wanted > next_block_start(address)) return false;
    if (wanted > it->second) {
        unpoison_linear(static_cast<uint32_t>(address + it->second), wanted - it->second);
    } else {
        poison_linear(static_cast<uint32_t>(address + wanted), it->second - wanted);
    }
    it->second = static_cast<uint32_t>(wanted);
    return true;
}

void runtime_heap_free(void* block) {
    forget_stale_heap_blocks();
    auto it = blocks.find(ptr_to_linear(block));
    if (it == blocks.end()) return;
    poison_linear(it->first, it->second);
    blocks.erase(it);
}

uint64_t runtime_heap_free_bytes() {
    forget_stale_heap_blocks();
    uint64_t used = 0;
    for (const auto& [address, length] : blocks) used += length;
    uint64_t total = heap_end() > kExtendedMemoryBase ? heap_end() - kExtendedMemoryBase : 0;
    // The sum of all gaps, so one allocation of this size can still fail.
    return total - used;
}
