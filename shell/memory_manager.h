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

// The pieces of memory collected from the machine, and the blocks they are cut into; kept
// for inspection (statistics, tests).
inline constexpr int kMemoryTableSize = 256;

struct MemoryArea {
    uint32_t address;   // linear address of the first byte
    uint32_t selector;  // 0 for the heap, else the DOS block's selector
    uint32_t size;      // 0 ends the used part of the table
};

struct MemoryBlock {
    uint32_t address;
    uint32_t size;  // 0 = empty record
    MemoryBlock* next;
    MemoryBlock* prev;
    uint8_t in_use;
    uint8_t area;
};

struct MemoryStatistics {
    uint32_t total, free, used, largest_free, smallest_free;  // smallest 0xFFFFFFFF: none free
};

extern MemoryArea memory_areas[kMemoryTableSize];
extern MemoryBlock memory_blocks[kMemoryTableSize];
extern MemoryStatistics memory_statistics;
