// The distance estimates of the world: no square roots, only the two axis differences.
#pragma once

#include <cstdint>
#include <cstdlib>

// max + min/2 of |dx| and |dz|.
inline int32_t quick_distance(int32_t dx, int32_t dz) {
    const int32_t a = std::abs(dx), b = std::abs(dz);
    return a > b ? a + (b >> 1) : b + (a >> 1);
}

// A closer estimate of the length, from the axis distances a and b (both non-negative).
inline int32_t octagonal_distance(int32_t a, int32_t b) {
    const int32_t hi = a > b ? a : b, lo = a > b ? b : a;
    return hi - (hi >> 5) - (hi >> 7) + (lo >> 2) + (lo >> 3) + (lo >> 6) + (lo >> 7);
}
