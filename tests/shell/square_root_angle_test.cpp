/*
 * Checks the integer square root and the angle function against known results. Roots are compared
 * with fixed values, with a slow binary search that serves as reference, and with the squares
 * themselves. Angles are compared with literals on a scale of 2048 to the full turn, running
 * clockwise from negative dy.
 */
#include "shell/square_root_angle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint32_t exact_floor_sqrt(uint32_t v) {
    // 64 bits are needed because hi * hi starts at 2^32; the gap halves from 65536 to 1 in 16
    // steps.
    uint64_t lo = 0, hi = 65536;  // invariant: lo^2 <= v < hi^2
    while (hi - lo > 1) {
        uint64_t mid = (lo + hi) / 2;
        (mid * mid <= v ? lo : hi) = mid;
    }
    return static_cast<uint32_t>(lo);
}

}  // namespace

TEST(SquareRoot, EdgeValues) {
    const struct {
        uint32_t value, root;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {4294967295u, 65535}};
    for (auto c : cases) EXPECT_EQ(compute_square_root(c.value), c.root) << c.value;
}

TEST(SquareRoot, IsTheFloorRootAroundEverySquareAndPowerOfTwo) {
    for (uint64_t r = 1; r < 65536; r += 97) {
        for (int64_t d = -1; d <= 1; ++d) {
            // A d of -1 wraps as unsigned, yet the sum still comes out as r * r - 1.
            auto v = static_cast<uint32_t>(r * r + d);
            EXPECT_EQ(compute_square_root(v), exact_floor_sqrt(v)) << v;
        }
    }
    for (int k = 0; k < 32; ++k) {
        uint32_t p = 1u << k;
        EXPECT_EQ(compute_square_root(p), exact_floor_sqrt(p));
        EXPECT_EQ(compute_square_root(p - 1), exact_floor_sqrt(p - 1));
    }
}

TEST(SquareRoot, IsTheFloorRootBesideEverySquare) {
    // Where a root rounded to the nearest would already be the next integer.
    for (uint64_t r = 1; r < 65536; ++r) {
        // For r = 3, the root of 8 is about 2.83 and must give 2.
        ASSERT_EQ(compute_square_root(static_cast<uint32_t>(r * r - 1)), r - 1);
        ASSERT_EQ(compute_square_root(static_cast<uint32_t>(r * r)), r);
    }
}

TEST(Angle, CompassPointsAndDiagonals) {
    // Just left of straight up yields 2048, not 0, so the result is not wrapped.
    const struct {
        int32_t dx, dy, angle;
    } cases[] = {{0, 0, 0},     {0, -5, 0},     {5, 0, 512},     {0, 5, 1024},    {-5, 0, 1536},
                 {5, 5, 768},   {-5, -5, 1792}, {5, -5, 256},    {-5, 5, 1280},   {-1, -1000, 2048},
                 {1, -1000, 0}, {1000, 1, 512}, {1000, -1, 512}, {-1000, 1, 1536}};
    for (auto c : cases) EXPECT_EQ(compute_angle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(Angle, TruncatedTableEntries) {
    // t = 2 gives floor(1024 atan(2/256) / pi) = 2 and t = 6 gives 7, so (256, 2) points at
    // 512 + 2 and (256, 6) at 512 + 7.
    EXPECT_EQ(compute_angle(256, 2), 514);
    // Untruncated, the offset is about 7.64; rounding would give 520.
    EXPECT_EQ(compute_angle(256, 6), 519);
    EXPECT_EQ(compute_angle(256, 255), 512 + 255);
    EXPECT_EQ(compute_angle(2, -256), 2);
}
