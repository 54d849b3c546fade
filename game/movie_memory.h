// Memory for the movie decoder: a bump allocator over the map area of the main buffer,
// emptied at once after each movie. The map is loaded again before the next level.
#pragma once

#include <cstdint>

extern int32_t movie_memory_used;

// The next size bytes of the map area (sizes taken up to a multiple of 4, as the memory
// manager does), or null when they would reach the briefing texts; nothing is cleared.
void* allocate_movie_memory(uint32_t size);
void free_movie_memory(void* block);
void reset_movie_memory();
// Hands allocate_movie_memory and free_movie_memory to the movie decoder.
void install_movie_memory_hooks();
