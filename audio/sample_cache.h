// The sample cache: one bank of one sound type of the game's sound bank file is indexed, and
// each sample is read from the file into the cache heap the first time it is played, kept
// there while it plays and evicted, oldest first, when room is needed. The cache lives in the
// game's bank buffer: the table of entries first, then the heap.
#pragma once

#include <cstdint>

#include "audio/sample_heap.h"

// Where a sample lies in the bank file and which block holds it.
struct SampleEntry {
    uint32_t file_offset;
    uint32_t size;
    uint32_t block;  // the heap's link of the block (node number + 1), 0 when not in memory
};
static_assert(sizeof(SampleEntry) == 12);

extern int32_t sample_bank_file;    // open for reads on demand; -1 when none
extern int32_t sample_entry_count;  // table records, record 0 included
extern SampleEntry* sample_entries;
extern SampleHeap* sample_heap;

// Indexes bank 0 of the type in the file into the buffer (zero-filled first): 1 when the cache
// is ready, 0 otherwise (a damaged file is reported on the console).
int32_t load_sample_bank_directory(uint8_t* buffer, int32_t size, const char* file_name,
                                   uint16_t type);
// Closes the bank file and forgets the cache (the buffer is the caller's).
void close_sample_cache();
// Once a frame: locks and pins the blocks of the samples still playing, unlocks the others,
// and moves one block to close a gap.
void pin_playing_samples();
// Ends every sample that plays from the cache: called before the game frees or reloads the
// buffer the cache lives in.
void release_cached_samples();
// Brings the sample into the cache (evicting the oldest unlocked samples when it does not
// fit) and makes it the newest: its block, or null when it cannot be had.
SampleBlock* cache_sample(int16_t id);
// The block holding the sample, or null when it is not in memory.
SampleBlock* cached_block(int32_t id);
