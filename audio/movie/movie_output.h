// Where a movie's picture goes: a linear surface (any buffer with a pitch) that keeps the
// previous frame, since blocks that do not change are not written again.
#pragma once

#include <cstdint>

#include "audio/movie/movie_record.h"

struct MovieOutput {
    uint8_t* start;  // the movie's first pixel in the surface
    uint32_t blocks_per_row;
    uint32_t block_rows;  // of the decoded height
    int32_t row_step;     // between decoded rows: the pitch, twice that when interlaced
    uint32_t doubled;     // each decoded row is written twice (row-doubled movies)
};

// The height decoded from the file, before an interlaced or row-doubled display doubles it.
uint32_t movie_decoded_height(const Movie* movie);

// Shows the movie at (x, y) of a surface of `surface_height` rows `pitch` bytes apart; a null
// buffer releases the output. False, and no output (so no video is decoded), when the movie
// does not fit the surface there or no memory is left.
bool movie_set_buffer(uint8_t* buffer, uint32_t surface_height, uint32_t pitch, uint32_t y,
                      uint32_t x, Movie* movie);
