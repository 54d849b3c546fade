// Stand-in until movies are built: the hooks are only kept.
#include "audio/movie_playback.h"

namespace {
MovieAllocHook movie_alloc_hook = nullptr;
MovieFreeHook movie_free_hook = nullptr;
}  // namespace

void set_movie_alloc_hook(MovieAllocHook hook) {
    movie_alloc_hook = hook;
}
void set_movie_free_hook(MovieFreeHook hook) {
    movie_free_hook = hook;
}
