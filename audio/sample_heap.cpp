/*
 * Divides one memory area into a header, an array of nodes and the sample data the nodes describe.
 * Each used node sits in two lists: one in address order, used to find and close gaps, and one in
 * age order, used to choose what to evict. Links are node numbers plus one, with 0 for none, and
 * addresses are byte offsets from the heap's start. Locked blocks are passed over by eviction and
 * pinned ones are not moved, so callers set these flags while a sample plays.
 */
#include "audio/sample_heap.h"

#include <cstring>

namespace {

constexpr size_t kHeapHeaderBytes = sizeof(SampleHeap);

uint8_t* base_of(SampleHeap* heap) {
    return reinterpret_cast<uint8_t*>(heap);
}

uint32_t end_of(const SampleBlock* b) {
    return b->address + static_cast<uint32_t>(b->size);
}

// Moves the block's data down to `to` (the regions may overlap).
void slide_down(SampleHeap* heap, SampleBlock* block, uint32_t to) {
    uint8_t* base = base_of(heap);
    std::memmove(base + to, base + block->address, static_cast<size_t>(block->size));
    block->address = to;
}

// The block must not be in the age list already. In an empty list it becomes both newest and
// oldest.
void append_newest(SampleHeap* heap, SampleBlock* block) {
    const uint32_t link = sample_block_link(heap, block);
    block->older = heap->newest;
    block->newer = 0;
    if (heap->newest) sample_block_at(heap, heap->newest)->newer = link;
    heap->newest = link;
    if (!heap->oldest) heap->oldest = link;
}

// Closes the age list around the block: with A, B, C from oldest to newest, removing B joins A to
// C, and removing A makes B the oldest.
void unlink_age(SampleHeap* heap, SampleBlock* block) {
    if (block->older) sample_block_at(heap, block->older)->newer = block->newer;
    if (block->newer) sample_block_at(heap, block->newer)->older = block->older;
    if (heap->oldest == sample_block_link(heap, block)) heap->oldest = block->newer;
    if (heap->newest == sample_block_link(heap, block)) heap->newest = block->older;
    block->older = block->newer = 0;
}

SampleBlock* first_free_node(SampleHeap* heap) {
    for (int32_t i = 0; i < heap->node_count; ++i) {
        SampleBlock* node = sample_heap_nodes(heap) + i;
        if (node->flags == 0) return node;
    }
    return nullptr;
}

// Links the new block into the address list; false when no gap holds it.
bool place_block(SampleHeap* heap, SampleBlock* block, int32_t size) {
    const uint32_t link = sample_block_link(heap, block);
    // No size test is needed here: with no blocks the whole data area is free, and
    // alloc_sample_block has checked the size against the free bytes.
    if (!heap->first_block) {
        block->address = heap->data_start;
        heap->first_block = link;
        return true;
    }
    for (SampleBlock* b = sample_block_at(heap, heap->first_block); b;
         b = sample_block_at(heap, b->next_block)) {
        SampleBlock* next = sample_block_at(heap, b->next_block);
        const uint32_t gap_end = next ? next->address : heap->data_end;
        // First fit: a block ending at 1200 with the next at 1500 leaves 300 bytes, so a size of
        // 300 is placed and 301 moves on. The 64-bit difference keeps the comparison with size
        // signed.
        if (static_cast<int64_t>(gap_end) - end_of(b) < size) continue;
        block->address = end_of(b);
        block->prev_block = sample_block_link(heap, b);
        block->next_block = b->next_block;
        if (next) next->prev_block = link;
        b->next_block = link;
        return true;
    }
    return false;
}

}  // namespace

uint32_t sample_block_link(const SampleHeap* heap, const SampleBlock* block) {
    const auto* nodes = reinterpret_cast<const SampleBlock*>(heap + 1);
    return block ? static_cast<uint32_t>(block - nodes) + 1 : 0;
}

SampleBlock* sample_block_at(SampleHeap* heap, uint32_t link) {
    return link ? sample_heap_nodes(heap) + (link - 1) : nullptr;
}

SampleHeap* init_sample_heap(uint8_t* area, int32_t size, int32_t node_count) {
    if (!area || node_count < 0) return nullptr;
    const int64_t data_start = kHeapHeaderBytes + int64_t{node_count} * sizeof(SampleBlock);
    // At least one byte must remain for data after the header and the nodes.
    if (size - data_start <= 0) return nullptr;
    auto* heap = reinterpret_cast<SampleHeap*>(area);
    heap->data_start = static_cast<uint32_t>(data_start);
    heap->data_end = static_cast<uint32_t>(size);
    heap->data_size = static_cast<int32_t>(size - data_start);
    heap->node_count = node_count;
    // The nodes are not cleared, so the area has to arrive zero-filled.
    heap->blocks_used = heap->bytes_used = 0;
    heap->first_block = heap->oldest = heap->newest = 0;
    return heap;
}

SampleBlock* alloc_sample_block(SampleHeap* heap, int32_t size) {
    // Compares with the total of free bytes, which may be scattered: with 300 free in gaps of 200
    // and 100, a size of 300 passes here and then fails in place_block.
    if (size < 0 || size > heap->data_size - heap->bytes_used) return nullptr;
    if (heap->blocks_used >= heap->node_count) return nullptr;
    SampleBlock* block = first_free_node(heap);
    if (!block || !place_block(heap, block, size)) return nullptr;
    // Flags are set only after the block is placed, so a failed attempt leaves the node free.
    block->flags = SAMPLE_BLOCK_USED;
    block->size = size;
    heap->bytes_used += size;
    ++heap->blocks_used;
    append_newest(heap, block);
    return block;
}

uint8_t* sample_block_data(SampleHeap* heap, const SampleBlock* block) {
    return base_of(heap) + block->address;
}

// Moves the block to the newest end of the age list without touching its data: 1, 2, 3 becomes 2,
// 3, 1 when 1 is touched.
void touch_sample_block(SampleHeap* heap, SampleBlock* block) {
    if (heap->newest == sample_block_link(heap, block)) return;
    unlink_age(heap, block);
    append_newest(heap, block);
}

// Walks from the oldest towards the newest and frees the first unlocked block, returning its
// sample id, or -1 when all are locked.
int32_t evict_oldest_sample(SampleHeap* heap) {
    for (SampleBlock* b = sample_block_at(heap, heap->oldest); b;
         b = sample_block_at(heap, b->newer)) {
        if (!(b->flags & SAMPLE_BLOCK_LOCKED)) return free_sample_block(heap, b);
    }
    return -1;
}

int32_t free_sample_block(SampleHeap* heap, SampleBlock* block) {
    SampleBlock* prev = sample_block_at(heap, block->prev_block);
    SampleBlock* next = sample_block_at(heap, block->next_block);
    if (prev) prev->next_block = block->next_block;
    if (!prev) heap->first_block = block->next_block;
    if (next) {
        next->prev_block = block->prev_block;
        // Only the next block slides, which moves the gap behind it: if 1200 to 1500 is freed and
        // the next block fills 1500 to 1700, that block goes to 1200 and the gap becomes 1400 to
        // 1700, joining any space that follows.
        if (!(next->flags & SAMPLE_BLOCK_PINNED))
            slide_down(heap, next, prev ? end_of(prev) : heap->data_start);
    }
    unlink_age(heap, block);
    heap->bytes_used -= block->size;
    --heap->blocks_used;
    // Read before the node is reset, since the caller needs the id to clear its entry.
    const int32_t id = block->sample_id;
    *block = SampleBlock{};
    return id;
}

// Moves at most one block a call, which spreads the copying over many calls. The address order
// does not change, so no links need updating.
void compact_sample_heap_step(SampleHeap* heap) {
    if (!heap || heap->blocks_used == 0 || !heap->first_block) return;
    for (SampleBlock* b = sample_block_at(heap, heap->first_block); b;
         b = sample_block_at(heap, b->next_block)) {
        SampleBlock* next = sample_block_at(heap, b->next_block);
        // A gap in front of a pinned block is left alone, and the search goes on to later gaps.
        if (!next || end_of(b) >= next->address || (next->flags & SAMPLE_BLOCK_PINNED)) continue;
        slide_down(heap, next, end_of(b));
        return;
    }
}
