// The runtime library's heap, over the extended memory of the address space (from 1 MB to its
// end): allocate, grow in place and free, as the C runtime of the extender offers them.
// Blocks are 16-byte aligned and usable only while allocated.
#pragma once

#include <cstdint>

// A block of at least `size` bytes (contents unspecified), or null.
void* runtime_heap_allocate(uint32_t size);
// Grows (or shrinks) the block in place to `new_size` bytes; false, and nothing changed, when
// the memory after it is taken.
bool runtime_heap_expand(void* block, uint32_t new_size);
void runtime_heap_free(void* block);
// The bytes not handed out.
uint64_t runtime_heap_free_bytes();
