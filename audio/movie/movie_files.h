// The movie decoder's own file access: opening read-only, reading, seeking and closing, over
// the machine's DOS file services.
#pragma once

#include <cstdint>

inline constexpr uint32_t kMovieSeekFailed = UINT32_MAX;

// A handle, or -1.
int32_t movie_file_open(const char* name);
// Reads up to count bytes; the count read (short at the end of the file or on an error).
uint32_t movie_file_read(int32_t handle, void* buffer, uint32_t count);
// The new position, or kMovieSeekFailed.
uint32_t movie_file_seek_start(int32_t handle, int32_t offset);
uint32_t movie_file_seek_current(int32_t handle, int32_t offset);
uint32_t movie_file_seek_end(int32_t handle, int32_t offset);
void movie_file_close(int32_t handle);
