// The height of the ground anywhere on the map, from the corner heights of the map cells.
#pragma once

#include <cstdint>

// x and z in map units (256 to a cell); the height << 8, or 0 outside 0..32767. Each cell is
// split into two triangles along the diagonal where the fractions of x and z add up to 256.
int32_t ground_height_at(int32_t x, int32_t z);
