// The sample cache's heap: moveable blocks, one node per sample, laid in one area (header,
// then the nodes, then the data). Placement is first fit in address order, eviction takes the
// least recently used block that is not locked, and freeing or compaction slides blocks down
// to close gaps. A pinned block never moves: the sound kit reads it while its sample plays.
//
// Every address inside is a 32-bit offset from the heap's own start, and every link a node
// number plus one (0 = none), so the heap's room does not depend on the size of a pointer.
#pragma once

#include <cstdint>

enum SampleBlockFlag : uint16_t {
    SAMPLE_BLOCK_USED = 1,
    SAMPLE_BLOCK_LOCKED = 2,  // not evictable
    SAMPLE_BLOCK_PINNED = 4,  // not moveable
};

struct SampleBlock {
    uint32_t address;  // of the block's first byte
    int32_t size;
    uint16_t flags;  // SampleBlockFlag; 0 = free node
    uint16_t sample_id;
    uint32_t prev_block, next_block;  // the address list, in increasing address order
    uint32_t older, newer;            // the age list
};

struct SampleHeap {
    uint32_t data_start;
    uint32_t data_end;
    int32_t data_size;
    int32_t node_count;
    int32_t blocks_used;
    int32_t bytes_used;
    uint32_t first_block;
    uint32_t oldest;
    uint32_t newest;
    // node_count SampleBlock nodes follow the header.
};
static_assert(sizeof(SampleHeap) % alignof(SampleBlock) == 0);

inline SampleBlock* sample_heap_nodes(SampleHeap* heap) {
    return reinterpret_cast<SampleBlock*>(heap + 1);
}

// The heap at the start of area (4-aligned, zero-filled by the caller), or null when header
// and nodes leave no data area.
SampleHeap* init_sample_heap(uint8_t* area, int32_t size, int32_t node_count);
// A used block of that size, now the newest, or null when it does not fit.
SampleBlock* alloc_sample_block(SampleHeap* heap, int32_t size);
uint8_t* sample_block_data(SampleHeap* heap, const SampleBlock* block);
void touch_sample_block(SampleHeap* heap, SampleBlock* block);
// Frees the oldest block that is not locked: its sample id, or -1 when there is none.
int32_t evict_oldest_sample(SampleHeap* heap);
// Frees the block and slides the next one down when that is not pinned; its sample id.
int32_t free_sample_block(SampleHeap* heap, SampleBlock* block);
// Moves at most one block down to close a gap.
void compact_sample_heap_step(SampleHeap* heap);
// The node's number plus one, as the links count (0 for null).
uint32_t sample_block_link(const SampleHeap* heap, const SampleBlock* block);
SampleBlock* sample_block_at(SampleHeap* heap, uint32_t link);
