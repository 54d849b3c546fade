// The video of one frame: a grid of 4x4 blocks in raster order, coded as runs of block types
// from the TYPE tree (bits 0-1 the type, 2-7 the run length's index, 8-15 a SOLID colour):
//   MONO  a colour pair (MCLR: A low, B high) and a 16-bit mask (MMAP; bit 4r + c picks B);
//   FULL  eight pixel pairs (FULL), two a row: pixels 2 and 3, then pixels 0 and 1;
//   VOID  nothing: the block keeps what the surface holds;
//   SOLID all 16 pixels in the run's colour.
#pragma once

#include <cstdint>

struct MovieTrees;
struct MovieOutput;

// Decodes a frame's video data into the output. Runs that pass the last block stop there;
// data that ends before the blocks are complete ends the frame. False when the data ran out.
bool decode_movie_video(const uint8_t* video, const uint8_t* video_end, MovieTrees& trees,
                        const MovieOutput& output);
