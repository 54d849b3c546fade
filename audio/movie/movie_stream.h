// Opening a movie, reading its frames and moving from frame to frame. Frame data comes either
// from a copy of the whole frame section made at open, or through a read-ahead ring that is
// topped up while the player waits, with file reads of whole 4 KB pieces. After the last frame
// the movie goes on with its ring frame and then frame 1, or without one back to frame 0, so a
// caller that keeps going loops the movie.
#pragma once

#include <cstdint>

#include "audio/movie/movie_record.h"

// Lets the decoder choose the read-ahead: about one second of the movie's frames.
inline constexpr uint32_t kMovieDefaultReadAhead = UINT32_MAX;

// Opens a movie with the given read-ahead (bytes) and MovieOpenFlag bits (MOVIE_OPEN_TRACK_0
// << t for the audio tracks wanted). Null when the file does not open, is not a movie, is
// damaged (with a message naming it) or memory runs out; then nothing is left allocated.
Movie* movie_open(uint32_t read_ahead, uint32_t flags, const char* name);
// Advances to the next frame, loads and parses it. Nothing for null.
void movie_next_frame(Movie* movie);
// Closes tracks and file, frees everything and stops the movie timer. Nothing for null.
void movie_close(Movie* movie);

// Inside the decoder: reads from the file through the ring; tops the ring up by 4 KB (the
// bytes added, 0 when it is full or the frames are all read).
uint32_t movie_read(Movie* movie, uint8_t* destination, uint32_t size);
uint32_t movie_fill_read_ahead(Movie* movie);
