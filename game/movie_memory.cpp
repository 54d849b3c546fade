/*
 * Serves the movie decoder's allocations by moving one offset through the map area, so blocks are
 * given back together by a reset and not one by one.
 */
#include "game/movie_memory.h"

#include "audio/movie/movie_alloc.h"
#include "shell/level_arrays.h"
#include "shell/missions.h"

int32_t movie_memory_used = 0;

namespace {

// The movie area ends where the briefing texts begin.
int64_t movie_memory_limit() {
    // Buffers missing or out of order give a limit of 0. With the map 1000 bytes into a pool of
    // 9000 and a text room of 2000, the limit is 6000.
    if (!main_buffer || !map_file_buffer || map_file_buffer < main_buffer) return 0;
    const int64_t area_start = map_file_buffer - main_buffer;
    const int64_t area_end = int64_t{memory_pool_size} - kBriefingTextRoom;
    return area_end > area_start ? area_end - area_start : 0;
}

}  // namespace

void* allocate_movie_memory(uint32_t size) {
    // The sum is done in 64 bits so that a huge size cannot wrap to a small one; 5 becomes 8, and
    // 8 stays 8.
    const int64_t rounded = (int64_t{size} + 3) & ~int64_t{3};
    if (movie_memory_used < 0 || movie_memory_used + rounded > movie_memory_limit()) {
        return nullptr;
    }
    uint8_t* block = map_file_buffer + movie_memory_used;
    movie_memory_used += static_cast<int32_t>(rounded);
    return block;
}

void free_movie_memory(void*) {}

void reset_movie_memory() {
    // Blocks handed out earlier are overwritten by later ones, so none may still be in use.
    movie_memory_used = 0;
}

void install_movie_memory_hooks() {
    set_movie_alloc_hook(allocate_movie_memory);
    set_movie_free_hook(free_movie_memory);
}
