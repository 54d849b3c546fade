/*
 * Tests segments and triangles by comparing cross products, so the segment test needs no division
 * and the triangle test works in whole 256ths.
 */
#include "sim/segment_geometry.h"

#include <algorithm>

namespace {

bool ranges_overlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    return std::max(a1, a2) >= std::min(b1, b2) && std::max(b1, b2) >= std::min(a1, a2);
}

// 0 <= n <= den for a positive den, den <= n <= 0 otherwise.
bool between_zero_and(int64_t n, int64_t den) {
    return den > 0 ? n >= 0 && n <= den : n >= den && n <= 0;
}

}  // namespace

int32_t segments_cross(int32_t ax1, int32_t az1, int32_t ax2, int32_t az2, int32_t bx1, int32_t bz1,
                       int32_t bx2, int32_t bz2) {
    if (!ranges_overlap(ax1, ax2, bx1, bx2) || !ranges_overlap(az1, az2, bz1, bz2)) return 0;
    // na / den and nb / den are the crossing's fractions along A and B. For A (0,0)-(10,0) and B
    // (5,-5)-(5,5), den is 100 and both others 50, giving 2.
    const int64_t den = int64_t{az2 - az1} * (bx1 - bx2) - int64_t{bz1 - bz2} * (ax2 - ax1);
    const int64_t na = int64_t{bz1 - bz2} * (ax1 - bx1) - int64_t{bx1 - bx2} * (az1 - bz1);
    const int64_t nb = int64_t{az1 - bz1} * (ax2 - ax1) - int64_t{az2 - az1} * (ax1 - bx1);
    if (!between_zero_and(na, den) || !between_zero_and(nb, den)) return 0;
    // With den 0 the range test passes only if na and nb are 0 too, so the segments share a line.
    return den == 0 ? 1 : 2;
}

int32_t triangle_contains_point(int32_t px, int32_t pz, int32_t ax, int32_t az, int32_t bx,
                                int32_t bz, int32_t cx, int32_t cz) {
    const int64_t den = int64_t{bz - az} * (cx - ax) - int64_t{bx - ax} * (cz - az);
    if (den == 0) return 0;
    // s is B's weight and t is C's. For A (0,0), B (10,0), C (0,10) and P (2,2) both are 51, so P
    // is inside.
    const int64_t s = (int64_t{pz - az} * (cx - ax) + int64_t{ax - px} * (cz - az)) * 256 / den;
    if (s < 0) return 0;
    // A nonzero den means A and C differ, so one of the two divisors is nonzero.
    const int64_t t = cx != ax ? (int64_t{px - ax} * 256 - int64_t{bx - ax} * s) / (cx - ax)
                               : (int64_t{pz - az} * 256 - int64_t{bz - az} * s) / (cz - az);
    // The sum must stay below 256, which leaves out points on edge BC: (5,5) in that triangle
    // gives 128 + 128.
    return t >= 0 && s + t < 256 ? 1 : 0;
}
