/*
 * Places a movie's picture in the caller's surface. movie_set_buffer checks the fit, then fills
 * the movie's output record, allocated when first needed and reused until released. movie_do_frame
 * decodes video only while that record exists.
 */
#include "audio/movie/movie_output.h"

#include <new>

#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_report.h"

namespace {

void release_output(Movie* movie) {
    if (movie->output) movie_free(movie->output);
    movie->output = nullptr;
}

}  // namespace

uint32_t movie_decoded_height(const Movie* movie) {
    const bool shown_twice = movie->open_flags & (MOVIE_OPEN_Y_INTERLACE | MOVIE_OPEN_Y_DOUBLE);
    return shown_twice ? movie->header.height / 2 : movie->header.height;
}

bool movie_set_buffer(uint8_t* buffer, uint32_t surface_height, uint32_t pitch, uint32_t y,
                      uint32_t x, Movie* movie) {
    if (!movie) return false;
    if (!buffer) {
        release_output(movie);
        return true;
    }
    // The sums are 64-bit so that a large x or y cannot wrap round and pass. Width is held against
    // the pitch because a pixel takes one byte.
    if (uint64_t{x} + movie->header.width > pitch ||
        uint64_t{y} + movie->header.height > surface_height) {
        release_output(movie);
        report_movie_problem(movie, "a %ux%u movie does not fit a %ux%u surface at (%u, %u)",
                             movie->header.width, movie->header.height, pitch, surface_height, x,
                             y);
        return false;
    }
    if (!movie->output) {
        void* block = movie_alloc(sizeof(MovieOutput));
        if (!block) return false;
        movie->output = new (block) MovieOutput{};
    }
    MovieOutput& out = *movie->output;
    const bool interlaced = movie->open_flags & MOVIE_OPEN_Y_INTERLACE;
    out.start = buffer + x + uint64_t{y} * pitch;
    // Blocks are 4 by 4 pixels: a 320x200 row-doubled movie has 80 per row and, from 100 decoded
    // rows, 25 block rows.
    out.blocks_per_row = movie->header.width / 4;
    out.block_rows = movie_decoded_height(movie) / 4;
    // Interlaced rows land on every other surface row, leaving those between unwritten.
    out.row_step = static_cast<int32_t>(interlaced ? 2 * pitch : pitch);
    out.doubled = movie->open_flags & MOVIE_OPEN_Y_DOUBLE ? 1 : 0;
    movie->output_x = x;
    movie->output_y = y;
    return true;
}
