// Where the movie decoder takes its memory from: two hooks the game points at its own
// allocator. Every block the decoder holds comes from movie_alloc and goes back through
// movie_free; blocks are not cleared, so the decoder fills in everything it reads.
#pragma once

#include <cstdint>

using MovieAllocHook = void* (*)(uint32_t size);
using MovieFreeHook = void (*)(void* block);

void set_movie_alloc_hook(MovieAllocHook hook);
void set_movie_free_hook(MovieFreeHook hook);

// Null for a size of 0 or all ones, else a block of the hook's, 8-byte aligned.
void* movie_alloc(uint32_t size);
void movie_free(void* block);
