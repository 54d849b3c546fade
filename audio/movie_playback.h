// Movie playback: where the movie decoder takes its memory from.
#pragma once

#include <cstdint>

using MovieAllocHook = void* (*)(uint32_t size);
using MovieFreeHook = void (*)(void* block);

void set_movie_alloc_hook(MovieAllocHook hook);
void set_movie_free_hook(MovieFreeHook hook);
