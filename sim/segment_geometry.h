// Exact integer tests on segments and triangles of the map (map units). Products are taken in
// 64 bits, so that ends far apart (off-map shot ends) cannot overflow.
#pragma once

#include <cstdint>

// How segment A1-A2 meets segment B1-B2: 0 not at all, 1 overlapping on one line, 2 crossing
// (touching ends count).
int32_t segments_cross(int32_t ax1, int32_t az1, int32_t ax2, int32_t az2, int32_t bx1, int32_t bz1,
                       int32_t bx2, int32_t bz2);
// 1 when point P lies inside triangle A, B, C (by the weights of B and C in 256ths), else 0.
int32_t triangle_contains_point(int32_t px, int32_t pz, int32_t ax, int32_t az, int32_t bx,
                                int32_t bz, int32_t cx, int32_t cz);
