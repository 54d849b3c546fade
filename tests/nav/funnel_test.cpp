#include "nav/funnel.h"

#include <gtest/gtest.h>

#include "nav/mesh.h"
#include "nav_test_support.h"

namespace {

int32_t W(int32_t map_units) {
    return map_units * 256;
}

// Closes every side of t, from both sides.
void close_triangle(int32_t t) {
    mesh_triangles[t].edge_flags &= ~kEdgeOpenMask;
    for (int32_t e = 0; e < 3; ++e) {
        const int32_t n = mesh_triangles[t].neighbour[e];
        if (n < 0) continue;
        mesh_triangles[n].edge_flags &= uint8_t(~(1 << neighbour_slot(n, t)));
    }
}

void close_square(int32_t columns, int32_t c, int32_t r) {
    close_triangle(grid_lower(columns, c, r));
    close_triangle(grid_upper(columns, c, r));
}

TEST_F(NavTest, StartAndGoalInOneTriangle) {
    strip_mesh(3);
    const RouteEnd a = {W(10), W(60)}, b = {W(10) + 30000, W(60) + 40000};
    const int32_t list[1] = {0};
    int64_t length = 7;
    RoutePath path{};
    EXPECT_EQ(route_to_path(a, b, list, 0, path, &length), 1);
    EXPECT_EQ(path.count, 1);
    EXPECT_EQ(path.points[0].x, b.x);
    EXPECT_EQ(path.points[0].z, b.y);
    EXPECT_EQ(path.start_x, a.x);
    EXPECT_EQ(length, 7 + 50000);
}

TEST_F(NavTest, StraightCorridorGivesTheGoalAlone) {
    strip_mesh(6);
    RoutePath path{};
    find_route_points(path, W(10), W(50), W(590), W(50));
    ASSERT_EQ(path.count, 1);
    EXPECT_EQ(path.points[0].x, W(590));
    EXPECT_EQ(path.points[0].z, W(50));
    EXPECT_EQ(route_start_triangle, 0);
}

class LShape : public NavTest {
  protected:
    // Squares (0,0), (1,0), (2,0), (2,1), (2,2) of a 3 x 3 grid of 100-unit squares; the
    // other four are closed off. The inner corner of the L is (200, 100).
    void SetUp() override {
        NavTest::SetUp();
        grid_mesh(3, 3);
        for (auto [c, r] : {std::pair{0, 1}, {1, 1}, {0, 2}, {1, 2}}) close_square(3, c, r);
    }
};

TEST_F(LShape, CorridorRoundOneCornerBendsThere) {
    RoutePath path{};
    find_route_points(path, W(50), W(50), W(250), W(250));
    ASSERT_EQ(path.count, 2);
    EXPECT_EQ(path.points[0].x, W(200));
    EXPECT_EQ(path.points[0].z, W(100));
    EXPECT_EQ(path.points[1].x, W(250));
    EXPECT_EQ(path.points[1].z, W(250));
    // Both legs are (150, 50) map units long: 12800 sqrt(10) = 40477.15 world units each.
    int64_t length = 0;
    RoutePath again{};
    const int32_t steps =
        search_both_ways_people(route_start_triangle, grid_upper(3, 2, 2), route_triangles);
    ASSERT_GE(steps, 0);
    EXPECT_EQ(route_to_path(route_point_a, route_point_b, route_triangles, steps, again, &length),
              2);
    EXPECT_EQ(length, 2 * 40477);
}

TEST_F(LShape, GivenStartTriangleIsUsedWithoutLocatingTheStart) {
    RoutePath path{};
    const int16_t arm = int16_t(grid_lower(3, 2, 2));
    find_route(arm, -1, path, W(50), W(50), W(250), W(250));
    EXPECT_EQ(route_start_triangle, arm);
    ASSERT_EQ(path.count, 1);
    EXPECT_EQ(path.points[0].x, W(250));
    // A given triangle outside the mesh finds nothing.
    find_route(5000, -1, path, W(50), W(50), W(250), W(250));
    EXPECT_EQ(path.count, 0);
    find_route(-1, -1, path, W(50), W(50), W(250), W(250));
    EXPECT_EQ(path.count, 2);
}

TEST_F(LShape, EndsOutsideTheMeshOrWalledOffFindNothing) {
    RoutePath path{};
    find_route_points(path, W(50), W(50), W(350), W(250));
    EXPECT_EQ(path.count, 0);
    find_route_points(path, W(-1), W(50), W(250), W(250));
    EXPECT_EQ(path.count, 0);
    find_route_points(path, W(50), W(50), W(150), W(150));  // a closed square
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.goal_x, W(150));
}

TEST_F(NavTest, BrokenCorridorFailsTheFunnel) {
    strip_mesh(4);
    const int32_t list[3] = {0, 1, 5};
    RoutePath path{};
    int64_t length = 0;
    EXPECT_EQ(route_to_path({W(10), W(50)}, {W(390), W(50)}, list, 2, path, &length), -1);
}

class Serpentine : public NavTest {
  protected:
    // Three columns of 100-unit squares, `rows` rows; between rows r and r + 1 a wall
    // closes columns 0 and 1 when r is even, columns 1 and 2 when r is odd. A route from
    // (50, 50) up to the top row turns round every wall end in turn: (200, 100), (100, 200),
    // (200, 300), ... and so needs one way point per wall and one for the goal.
    void build(int32_t rows) {
        grid_mesh(3, rows);
        for (int32_t r = 0; r + 1 < rows; ++r) {
            for (int32_t c = (r & 1) ? 1 : 0; c < ((r & 1) ? 3 : 2); ++c) {
                const int32_t below = grid_upper(3, c, r), above = grid_lower(3, c, r + 1);
                mesh_triangles[below].edge_flags &= ~1;
                mesh_triangles[above].edge_flags &= ~4;
            }
        }
    }
};

TEST_F(Serpentine, EveryWallEndIsAWayPoint) {
    build(9);
    RoutePath path{};
    find_route_points(path, W(50), W(50), W(150), W(850));
    ASSERT_EQ(path.count, 9);
    for (int32_t r = 0; r < 8; ++r) {
        EXPECT_EQ(path.points[r].x, W((r & 1) ? 100 : 200)) << r;
        EXPECT_EQ(path.points[r].z, W(100 * (r + 1))) << r;
    }
}

TEST_F(Serpentine, RouteOf256WayPointsFitsAnd257DoNot) {
    build(257);
    RoutePath path{};
    find_route_points(path, W(50), W(50), W(150), W(100 * 256 - 50));
    EXPECT_EQ(path.count, 256);
    find_route_points(path, W(50), W(50), W(150), W(100 * 257 - 50));
    EXPECT_EQ(path.count, 0);
}

TEST_F(NavTest, VehicleRequestsHonourTheirBarriers) {
    strip_mesh(6);
    RoutePath path{};
    mesh_triangles[11].kind = kKindOffroadBarrier;
    find_offroad_route(path, W(590), W(50), W(10), W(50));
    EXPECT_EQ(path.count, 1);  // may start in a barrier
    find_offroad_route(path, W(10), W(50), W(590), W(50));
    EXPECT_EQ(path.count, 0);  // may not end in one
    find_flying_route(path, W(10), W(50), W(590), W(50));
    EXPECT_EQ(path.count, 1);
    mesh_triangles[11].kind = kKindFlyingBarrier;
    mesh_triangles[5].edge_flags = 0;  // walls do not stop fliers
    find_flying_route(path, W(10), W(50), W(590), W(50));
    EXPECT_EQ(path.count, 0);
    find_flying_route(path, W(590), W(50), W(10), W(50));
    EXPECT_EQ(path.count, 1);
    find_offroad_route(path, W(590), W(50), W(10), W(50));
    EXPECT_EQ(path.count, 0);
}

TEST(RouteLength, FloorSquareRootOverTheWholeRange) {
    struct Case {
        uint64_t value, root;
    };
    const Case cases[] = {{0, 0},
                          {1, 1},
                          {3, 1},
                          {4, 2},
                          {1638400000, 40477},
                          {(uint64_t(1) << 46) - 1, (uint64_t(1) << 23) - 1},
                          {uint64_t(1) << 46, uint64_t(1) << 23},
                          {UINT64_MAX, 4294967295u}};
    for (const Case& c : cases) EXPECT_EQ(route_length_root(c.value), c.root) << c.value;
}

}  // namespace
