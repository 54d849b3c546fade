// Integer square root and the direction of a vector in 2048ths of a turn. Pure and exact on
// every machine: the world depends on them, so stations must agree bit for bit.
#pragma once

#include <cmath>
#include <cstdint>

// The floor of the root. A double holds every 32-bit value exactly and its root is correctly
// rounded, so the truncated root is already the floor; the two checks keep it exact on any
// floating-point unit, since the world's results hang on every bit of it. Inline: the light
// placing takes a root for every near corner of every light.
inline uint32_t compute_square_root(uint32_t value) {
    auto r = static_cast<uint32_t>(std::sqrt(static_cast<double>(value)));
    while (uint64_t{r} * r > value) --r;
    while (uint64_t{r + 1} * (r + 1) <= value) ++r;
    return r;
}
// 0 points towards negative y, 512 towards positive x; the result is 0 to 2048 inclusive.
int32_t compute_angle(int32_t dx, int32_t dy);
