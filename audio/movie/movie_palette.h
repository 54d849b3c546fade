// A frame's palette chunk rebuilds the 256-entry palette from entry 0 up, against the palette
// as it stood before the chunk:
//   0x80 + k        keep the next k + 1 entries;
//   0x40 + k, s     copy k + 1 entries of the old palette from entry s on;
//   r, g, b         (r below 0x40) set the entry; 6-bit values, stored as they are.
#pragma once

#include <cstdint>

// Runs the commands in [commands, end) against the 768-byte palette. Commands stop at entry
// 255 and at the chunk's end, and never read outside the old palette.
void apply_movie_palette(uint8_t* palette, const uint8_t* commands, const uint8_t* end);
