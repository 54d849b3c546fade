// The game's own allocator for its large buffers: best fit over conventional and extended
// memory of the emulated machine, zero-filled blocks, merging free list.
#pragma once

#include <cstdint>

int32_t init_memory_manager();
void* allocate_memory(uint32_t size);
void* allocate_dos_memory(uint32_t size);
int32_t free_memory(void* pointer);
int32_t resize_memory(void* pointer, uint32_t new_size);
int32_t shrink_memory(void* pointer, uint32_t new_size);
int32_t release_all_memory();
uint32_t request_dos_memory(uint32_t size);
void release_dos_memory(uint32_t selector);
