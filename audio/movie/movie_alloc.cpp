#include "audio/movie/movie_alloc.h"

#include "shell/services/memory_manager.h"

namespace {

void free_game_memory(void* block) {
    free_memory(block);
}

MovieAllocHook movie_alloc_hook = allocate_memory;
MovieFreeHook movie_free_hook = free_game_memory;

}  // namespace

void set_movie_alloc_hook(MovieAllocHook hook) {
    movie_alloc_hook = hook;
}

void set_movie_free_hook(MovieFreeHook hook) {
    movie_free_hook = hook;
}

void* movie_alloc(uint32_t size) {
    if (size == 0 || size == UINT32_MAX || !movie_alloc_hook) return nullptr;
    return movie_alloc_hook(size);
}

void movie_free(void* block) {
    if (movie_free_hook) movie_free_hook(block);
}
