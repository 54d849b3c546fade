#include "audio/movie/movie_alloc.h"

#include <cstddef>

#include "shell/memory_manager.h"

namespace {

// The decoder's records hold pointers and so want 8-byte alignment, while the game's
// allocators promise only 4. Each block is asked 8 bytes larger and handed out from the
// first 8-byte boundary after at least 1 byte, whose distance from the start is kept in the
// byte before it. Blocks of an allocator that aligns to 8 end where the block ends.
constexpr uintptr_t kMovieBlockAlignment = 8;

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
    if (size > UINT32_MAX - kMovieBlockAlignment) return nullptr;
    auto* raw = static_cast<uint8_t*>(movie_alloc_hook(size + kMovieBlockAlignment));
    if (!raw) return nullptr;
    const uintptr_t at =
        (reinterpret_cast<uintptr_t>(raw) + kMovieBlockAlignment) & ~(kMovieBlockAlignment - 1);
    auto* block = raw + (at - reinterpret_cast<uintptr_t>(raw));
    block[-1] = static_cast<uint8_t>(block - raw);
    return block;
}

void movie_free(void* block) {
    auto* at = static_cast<uint8_t*>(block);
    if (movie_free_hook) movie_free_hook(at - at[-1]);
}
