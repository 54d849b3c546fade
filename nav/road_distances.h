// The distance estimates of the road code, on the absolute axis differences: no square
// roots, the same on every machine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// max + (min >> 1).
inline int64_t road_quick_distance(int64_t dx, int64_t dz) {
    dx = std::llabs(dx), dz = std::llabs(dz);
    return std::max(dx, dz) + (std::min(dx, dz) >> 1);
}

// max - (max >> 5) - (max >> 7) + (min >> 2) + (min >> 3) + (min >> 6) + (min >> 7).
inline int64_t road_octagonal_distance(int64_t dx, int64_t dz) {
    dx = std::llabs(dx), dz = std::llabs(dz);
    const int64_t big = std::max(dx, dz), small = std::min(dx, dz);
    return big - (big >> 5) - (big >> 7) + (small >> 2) + (small >> 3) + (small >> 6) +
           (small >> 7);
}
