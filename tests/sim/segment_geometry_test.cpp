/*
 * Checks the distance estimates, the segment crossing test and the triangle test against fixed
 * numbers. The tests share no state, so they run in any order. Many cases sit on a border:
 * touching ends, a triangle without area, coordinates whose products leave 32 bits.
 */
#include "sim/segment_geometry.h"

#include <gtest/gtest.h>

#include "sim/distances.h"

namespace {

TEST(Distances, EstimatesFromTheAxisDistances) {
    // In these rows quick is the larger magnitude plus half the smaller: (256, 256) gives 256 +
    // 128 = 384, and (-300, 100) gives 300 + 50 = 350.
    const struct {
        int32_t a, b, quick, octagonal;
    } cases[] = {
        {0, 0, 0, 0},
        {256, 0, 256, 256 - 8 - 2},
        {0, 256, 256, 256 - 8 - 2},
        {256, 256, 384, 246 + 64 + 32 + 4 + 2},
        {-300, 100, 350, 0},  // quick distance takes signed differences
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(quick_distance(c.a, c.b), c.quick);
        // The octagonal estimate is compared for a >= 0 alone, so the 0 in the last row is a
        // filler, not an expected value.
        if (c.a >= 0) {
            EXPECT_EQ(octagonal_distance(c.a, c.b), c.octagonal);
        }
    }
}

TEST(SegmentsCross, CrossingTouchingOverlappingAndParallel) {
    const struct {
        const char* what;
        int32_t a[4], b[4];
        // 2 for meeting in one point, ends included; 1 for sharing a stretch of one line; 0 for no
        // contact.
        int32_t result;
    } cases[] = {
        {"crossing", {0, 0, 100, 100}, {0, 100, 100, 0}, 2},
        {"touching at an end", {0, 0, 100, 0}, {100, 0, 100, 50}, 2},
        {"collinear and overlapping", {0, 0, 100, 0}, {50, 0, 150, 0}, 1},
        {"parallel apart", {0, 0, 100, 0}, {0, 10, 100, 10}, 0},
        {"on one line, apart", {0, 0, 40, 0}, {50, 0, 150, 0}, 0},
        {"not reaching", {0, 0, 40, 40}, {0, 100, 100, 60}, 0},
        // Ends far off the map: the products need more than 32 bits.
        {"long shot ends", {-40000, -40000, 40000, 40000}, {-40000, 40000, 40000, -40000}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(segments_cross(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]),
                  c.result);
        // Swapping the two segments must not change the answer.
        EXPECT_EQ(segments_cross(c.b[0], c.b[1], c.b[2], c.b[3], c.a[0], c.a[1], c.a[2], c.a[3]),
                  c.result);
    }
}

TEST(TriangleContainsPoint, InsideOutsideAndFlat) {
    // The triangle (0, 0), (256, 0), (0, 256).
    EXPECT_EQ(triangle_contains_point(50, 50, 0, 0, 256, 0, 0, 256), 1);
    // The long side is x + z = 256, so 400 lies beyond it and the 100 of (50, 50) within.
    EXPECT_EQ(triangle_contains_point(200, 200, 0, 0, 256, 0, 0, 256), 0);
    EXPECT_EQ(triangle_contains_point(-1, 50, 0, 0, 256, 0, 0, 256), 0);
    // C straight above A in x: the z formula.
    EXPECT_EQ(triangle_contains_point(10, 100, 0, 0, 256, 0, 0, 256), 1);
    EXPECT_EQ(triangle_contains_point(50, 50, 0, 0, 100, 0, 200, 0), 0);  // flat
    // Far corners do not overflow.
    EXPECT_EQ(triangle_contains_point(30000, 100, 0, 0, 32767, 0, 0, 32767), 1);
}

}  // namespace
