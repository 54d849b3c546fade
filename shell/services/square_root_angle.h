// Integer square root and the direction of a vector in 2048ths of a turn. Pure and exact on
// every machine: the world depends on them, so stations must agree bit for bit.
#pragma once

#include <cstdint>

uint32_t compute_square_root(uint32_t value);
// 0 points towards negative y, 512 towards positive x; the result is 0 to 2048 inclusive.
int32_t compute_angle(int32_t dx, int32_t dy);
