// Stand-in until the world records are built: the height of the ground.
#pragma once

#include <cstdint>

// x and z in map units; the height << 8.
int32_t ground_height_at(int32_t x, int32_t z);
