// Tests of points against the ground and the built structure of the map.
#pragma once

#include <cstdint>

// Map units: -1 below the ground, non-zero inside a structure, 0 free (0 off the map).
int32_t point_blocked(int32_t x, int32_t y, int32_t z);
