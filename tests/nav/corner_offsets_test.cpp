/*
 * Checks how route corners are pushed outwards from a turn and whether a map cell counts as free
 * and flat. The fixture lends the code an all-zero grid through my_big_map, so a test only sets
 * the cells it cares about before calling. Routes are built from a start and a list of points, and
 * the results are compared with integer arithmetic worked out by hand, truncation included.
 */
#include "nav/corner_offsets.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/nav_hooks.h"
#include "nav_test_support.h"
#include "shell/map_grid.h"

namespace {

// World units are 256 to a map unit, and a cell is 65536 world units or 256 map units wide, so
// W(300) lies in cell 1.
int32_t W(int32_t map_units) {
    return map_units * 256;
}

class CornerOffsets : public NavTest {
  protected:
    void SetUp() override {
        NavTest::SetUp();
        grid.assign(kMapCells * kMapCells, MapCell{});
        my_big_map = grid.data();
    }
    // Cells are stored row by row, with z choosing the row.
    MapCell& cell(int32_t cx, int32_t cz) { return grid[cz * kMapCells + cx]; }
    // The last point doubles as the goal, so the list must not be empty.
    RoutePath route(RoutePoint start, std::vector<RoutePoint> points) {
        RoutePath p{};
        p.start_x = start.x;
        p.start_z = start.z;
        p.goal_x = points.back().x;
        p.goal_z = points.back().z;
        p.count = int32_t(points.size());
        for (size_t i = 0; i < points.size(); ++i) p.points[i] = points[i];
        return p;
    }
    std::vector<MapCell> grid;
    RoutePath out{};
};

TEST_F(CornerOffsets, OnePointRouteIsCopied) {
    // The only point is the goal, which is no corner, so the offset of 128 must not touch it.
    const RoutePath in = route({W(10), W(20)}, {{W(500), W(600)}});
    offset_route_corners(in, out, 128);
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.points[0].x, W(500));
    EXPECT_EQ(out.points[0].z, W(600));
    EXPECT_EQ(out.start_x, W(10));
    EXPECT_EQ(out.goal_z, W(600));
}

TEST_F(CornerOffsets, RightAngleCornerMovesOutAlongTheBisector) {
    // East then north: the bisector (256, -256) has octagonal length 384, so the direction is
    // (65536 / 384, -65536 / 384) = (170, -170) truncated; times 128 that is 21760.
    const RoutePath in = route({W(1000), W(1000)}, {{W(2000), W(1000)}, {W(2000), W(2000)}});
    // The bisector is the incoming direction minus the outgoing one, (256, 0) - (0, 256), which
    // points away from the inside of the turn. Its octagonal length is the longer side plus half
    // the shorter, 256 + 128 = 384.
    offset_route_corners(in, out, 128);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.points[0].x, W(2000) + 21760);
    EXPECT_EQ(out.points[0].z, W(1000) - 21760);
    EXPECT_EQ(out.points[1].x, W(2000));
    EXPECT_EQ(out.points[1].z, W(2000));
    // The offset point lies in cell (8, 3); with its flag the offset is halved.
    cell(8, 3).cell_flags2 = 4;
    offset_route_corners(in, out, 128);
    EXPECT_EQ(out.points[0].x, W(2000) + 10880);
    EXPECT_EQ(out.points[0].z, W(1000) - 10880);
    // Vehicles keep a whole cell away: 170 x 256.
    cell(8, 3).cell_flags2 = 0;
    // The flag is cleared first, or this offset would be halved as well.
    offset_route_corners(in, out, 256);
    EXPECT_EQ(out.points[0].x, W(2000) + 43520);
}

TEST_F(CornerOffsets, StraightRunStaysPut) {
    // Each leg is (500, 200) map units, so incoming minus outgoing is zero and there is no
    // direction to move a point in.
    const RoutePath in =
        route({W(1000), W(1000)}, {{W(1500), W(1200)}, {W(2000), W(1400)}, {W(2500), W(1600)}});
    offset_route_corners(in, out, 128);
    ASSERT_EQ(out.count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out.points[i].x, in.points[i].x);
        EXPECT_EQ(out.points[i].z, in.points[i].z);
    }
}

// East to P, then back west and a little north: incoming (256, 0), outgoing (-2560, 256)
// made (-243, 24); their dot product -62208 is a hairpin, turning with sense 6144 > 0.
constexpr RoutePoint kHairpinStart = {256000, 256000};
constexpr RoutePoint kHairpinP = {512000, 256000};
// The leg is 10 map units west and 1 north. Its octagonal length is 2560 + 128 = 2688, and 2560 x
// 256 / 2688 truncates to 243.
constexpr RoutePoint kHairpinLeg = {-2560, 256};

TEST_F(CornerOffsets, HairpinGetsTwoPointsRoundTheOutside) {
    const RoutePoint n = {kHairpinP.x + kHairpinLeg.x, kHairpinP.z + kHairpinLeg.z};
    const RoutePath in = route(kHairpinStart, {kHairpinP, n});
    offset_route_corners(in, out, 128);
    // Two points replace the corner and the goal follows unmoved, so two points in become three
    // out.
    ASSERT_EQ(out.count, 3);
    // First (-oy - ox, ox - oy) = (219, -267), length 376: (149, -181), to the south-east;
    // then (ix - iy, ix + iy) = (256, 256): (170, 170), to the north-east.
    EXPECT_EQ(out.points[0].x, kHairpinP.x + 128 * 149);
    EXPECT_EQ(out.points[0].z, kHairpinP.z - 128 * 181);
    EXPECT_EQ(out.points[1].x, kHairpinP.x + 128 * 170);
    EXPECT_EQ(out.points[1].z, kHairpinP.z + 128 * 170);
    EXPECT_EQ(out.points[2].x, n.x);
    EXPECT_EQ(out.points[2].z, n.z);
}

TEST_F(CornerOffsets, FullRouteTakesItsHairpinAsAnOrdinaryCorner) {
    // With 254 points the extra hairpin point just fits and makes 255. With 255 there is no room
    // for it, so the corner gets a single point and the count stays.
    for (int32_t count : {254, 255}) {
        std::vector<RoutePoint> points = {kHairpinP};
        // Later points repeat the same leg, which leaves the first point as the only corner.
        for (int32_t k = 1; k < count; ++k)
            points.push_back({kHairpinP.x + k * kHairpinLeg.x, kHairpinP.z + k * kHairpinLeg.z});
        const RoutePath in = route(kHairpinStart, points);
        offset_route_corners(in, out, 128);
        ASSERT_EQ(out.count, 255);
        if (count == 254) {
            EXPECT_EQ(out.points[1].x, kHairpinP.x + 128 * 170);
            // The inserted point shifts the rest by one, so the goal moves from index 253 to 254.
            EXPECT_EQ(out.points[254].x, in.points[253].x);
            continue;
        }
        // (256 + 243, 0 - 24) = (499, -24), length 511: (249, -12).
        EXPECT_EQ(out.points[0].x, kHairpinP.x + 128 * 249);
        EXPECT_EQ(out.points[0].z, kHairpinP.z - 128 * 12);
        for (int32_t k = 1; k < 255; ++k) EXPECT_EQ(out.points[k].x, in.points[k].x) << k;
    }
}

// This answer and the next are complements, 0x02 and 0xFD, so together they show that bit 0x02
// alone decides.
uint8_t water_everywhere(uint16_t) {
    return 0x02;
}
uint8_t other_walk_kinds(uint16_t) {
    return 0xFD;
}

TEST_F(CornerOffsets, FlatCellTest) {
    EXPECT_EQ(is_cell_free_and_flat(W(300), W(300)), 1);
    struct Case {
        int32_t x, z;
        int32_t expected;
    };
    // The four corners of cell (127, 5) lie in columns 127 and 0 and rows 5 and 6. Heights from
    // 100 to 112 pass; raising one to 113 makes the spread 13, which fails.
    cell(127, 5).corner_height = 100;
    cell(0, 5).corner_height = 112;
    cell(127, 6).corner_height = 100;
    cell(0, 6).corner_height = 100;
    // Column 127 is tested with column 0 beside it: a spread of 12 is flat.
    EXPECT_EQ(is_cell_free_and_flat(0x7FFFFF, 5 * 65536), 1);
    cell(0, 6).corner_height = 113;
    EXPECT_EQ(is_cell_free_and_flat(0x7FFFFF, 5 * 65536), 0);
    // The map ends at 128 x 65536 = 0x800000, so that value is the first one outside, and -1 is
    // the last one before the map.
    const Case off_map[] = {{0x800000, 0, 0}, {-1, 0, 0}, {0, 0x800000, 0}, {0, -1, 0}};
    for (const Case& c : off_map) EXPECT_EQ(is_cell_free_and_flat(c.x, c.z), c.expected);
    // W(800) is in cell 3. A column value of 0x1000 leaves the cell free, while the added low bit
    // in 0x1001 blocks it.
    cell(3, 3).column = 0x1000;
    EXPECT_EQ(is_cell_free_and_flat(W(800), W(800)), 1);
    cell(3, 3).column = 0x1001;
    EXPECT_EQ(is_cell_free_and_flat(W(800), W(800)), 0);
    // Cell (1, 1) passed at the start with the same heights, so only the hook's answer can change
    // the result here.
    nav_hooks.texture_walk_kind = other_walk_kinds;
    EXPECT_EQ(is_cell_free_and_flat(W(300), W(300)), 1);
    nav_hooks.texture_walk_kind = water_everywhere;
    EXPECT_EQ(is_cell_free_and_flat(W(300), W(300)), 0);
}

}  // namespace
