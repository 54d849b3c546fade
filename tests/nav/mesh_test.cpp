#include <gtest/gtest.h>

#include <cstring>

#include "nav/mesh.h"
#include "nav/mesh_locate.h"
#include "nav/nav_hooks.h"
#include "nav_test_support.h"
#include "platform/address_space.h"

namespace {

int32_t W(int32_t map_units) {
    return map_units * 256;
}

// A square of 2000 map units cut into four triangles round an inner vertex C = (1200, 1000):
// 0 bottom (p0, C, p1), 1 right (p1, C, p2), 2 top (p2, C, p3), 3 left (p3, C, p0).
class FourTriangles : public NavTest {
  protected:
    void SetUp() override {
        NavTest::SetUp();
        hand_mesh({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}, {1200, 1000}},
                  {{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}});
    }
};

TEST_F(NavTest, EmptyMeshIsTwoTrianglesOverTheStandardSquare) {
    give_mesh(1, 100);
    ASSERT_TRUE(init_triangulation());
    const Triangulation& w = working_mesh();
    EXPECT_EQ(w.triangles_in_use, 2);
    EXPECT_EQ(w.points_in_use, 4);
    EXPECT_EQ(w.last_found, -1);
    EXPECT_EQ(w.top_triangle_base, 100);
    EXPECT_EQ(w.top_point_base, 50);
    EXPECT_EQ(mesh_points[0].x, -4096);
    EXPECT_EQ(mesh_points[2].y, 37376);
    EXPECT_TRUE(mesh_is_consistent());
    const HandPoint queries[] = {{0, 0}, {32767, 32767}, {16384, 100}, {100, 30000}, {30000, 50}};
    for (const HandPoint& q : queries) {
        const int32_t t = locate_triangle(W(q.x), W(q.y));
        EXPECT_TRUE(t == 0 || t == 1) << q.x << "," << q.y;
        EXPECT_EQ(point_in_triangle(t, W(q.x), W(q.y)), 1);
    }
}

TEST_F(NavTest, PointOnTheDiagonalGoesToTheReferencePointsSide) {
    give_mesh(1, 100);
    ASSERT_TRUE(init_triangulation());
    // The diagonal runs from (-4096, 37376) to (37376, -4096): x + y = 33280. The reference
    // point (257, 257) lies on the side of (-4096, -4096), the corner of triangle 0.
    for (int32_t start : {0, 1, -1}) {
        working_mesh().last_found = start;
        EXPECT_EQ(find_triangle(W(16640), W(16640)), 0) << "walk from " << start;
        EXPECT_EQ(find_triangle(W(33280), W(0)), 0) << "walk from " << start;
    }
}

TEST_F(FourTriangles, VertexQueryTakesTheWedgeTowardsTheReferencePoint) {
    // From C the reference point lies at (-943, -743): between the rays to p3 (-1200, 1000)
    // and p0 (-1200, -1000), that is in the left triangle.
    for (int32_t start : {-1, 0, 1, 2, 3}) {
        working_mesh().last_found = start;
        EXPECT_EQ(find_triangle(W(1200), W(1000)), 3);
    }
}

TEST_F(FourTriangles, EdgeQueryTakesTheSideOfTheReferencePoint) {
    struct Case {
        int32_t x, y, expected;
    };
    // (600, 500) on C-p0: the reference point lies above that line, in the left triangle.
    // (1600, 500) on C-p1: it lies below that line, in the bottom triangle.
    // (1000, 0) on the border edge p0-p1: the reference point lies inside the mesh.
    // (1600, 1500) on C-p2: it lies above that line, in the top triangle.
    const Case cases[] = {{600, 500, 3}, {1600, 500, 0}, {1000, 0, 0}, {1600, 1500, 2}};
    for (const Case& c : cases) {
        for (int32_t start : {-1, 0, 1, 2, 3}) {
            working_mesh().last_found = start;
            EXPECT_EQ(find_triangle(W(c.x), W(c.y)), c.expected) << c.x << "," << c.y;
        }
    }
}

TEST_F(FourTriangles, PointsOutsideGiveMinusOneAndTheNextQueryScans) {
    for (int32_t start : {0, 2}) {
        working_mesh().last_found = start;
        EXPECT_EQ(locate_triangle(W(-10), W(500)), -1);
        EXPECT_EQ(working_mesh().last_found, -1);
        EXPECT_EQ(find_triangle(W(3000), W(3000)), -1);
    }
    EXPECT_EQ(locate_triangle(W(1900), W(1000)), 1);
    EXPECT_EQ(working_mesh().last_found, 1);
}

TEST_F(FourTriangles, CornersAndEdgesCountAsInside) {
    EXPECT_EQ(point_in_triangle(0, W(0), W(0)), 1);
    EXPECT_EQ(point_in_triangle(0, W(1000), W(0)), 1);
    EXPECT_EQ(point_in_triangle(0, W(600), W(500)), 1);
    EXPECT_EQ(point_in_triangle(0, W(600), W(501)), 0);
    EXPECT_EQ(point_in_triangle(0, W(1000), -1), 0);
}

TEST_F(NavTest, VertexAtTheReferencePointDoesNotTurnForEver) {
    hand_mesh({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}, {257, 257}},
              {{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}});
    const int32_t t = find_triangle(W(257), W(257));
    ASSERT_GE(t, 0);
    EXPECT_TRUE(mesh_triangles[t].point[0] == 4 || mesh_triangles[t].point[1] == 4 ||
                mesh_triangles[t].point[2] == 4);
}

TEST_F(FourTriangles, FindVertexAndEdgeTowards) {
    int32_t t = -1, corner = -1;
    ASSERT_EQ(find_vertex(1200, 1000, &t, &corner), 1);
    EXPECT_EQ(mesh_triangles[t].point[corner], 4);
    EXPECT_EQ(find_vertex(1200, 1001, &t, &corner), 0);
    int32_t e = -1;
    // From C towards a point beyond p2 on the same ray: the edge C -> p2 of the right one.
    ASSERT_EQ(find_edge_towards(1200, 1000, 2800, 3000, &t, &e), 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(mesh_triangles[t].point[e], 4);
    EXPECT_EQ(mesh_triangles[t].point[next_corner(e)], 2);
    // The ray the other way, and a direction no edge takes.
    EXPECT_EQ(find_edge_towards(1200, 1000, -400, -1000, &t, &e), 0);
    EXPECT_EQ(find_edge_towards(1200, 1000, 1300, 1000, &t, &e), 0);
}

TEST_F(FourTriangles, EdgePointsOfNeighboursAndFlaggedLinks) {
    int32_t x1, y1, x2, y2;
    // Bottom reaches right across its edge 1 (C -> p1): first corner 2 = p1, then C.
    ASSERT_EQ(edge_points1(0, 1, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(x1, W(2000));
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, W(1200));
    EXPECT_EQ(y2, W(1000));
    EXPECT_EQ(edge_points1(0, 2, &x1, &y1, &x2, &y2), -42);
    mesh_triangles[0].link = 2;
    EXPECT_EQ(edge_points1(0, 2, &x1, &y1, &x2, &y2), -42);
    mesh_triangles[0].edge_flags |= kEdgeLinkPortal0 << 2;  // out across p1 -> p0
    ASSERT_EQ(edge_points1(0, 2, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, W(2000));
}

TEST_F(NavTest, SelectingSwapsMeshesAndRestoresTheWorkingCopy) {
    give_mesh(2, 100);
    ASSERT_TRUE(init_triangulation());
    give_mesh(1, 200);
    ASSERT_TRUE(init_triangulation());
    locate_triangle(W(100), W(100));
    const Triangulation before = working_mesh();
    const MeshTriangle* arrays_before = mesh_triangles;
    triangulation_select(2);
    EXPECT_EQ(working_mesh().triangle_capacity, 100);
    EXPECT_EQ(working_mesh().last_found, -1);
    triangulation_select(1);
    EXPECT_EQ(std::memcmp(&working_mesh(), &before, sizeof before), 0);
    EXPECT_EQ(mesh_triangles, arrays_before);
    // Selecting the current mesh copies nothing back into its slot.
    working_mesh().last_found = 1;
    triangulation_select(1);
    EXPECT_NE(triangulations[1].last_found, 1);
    EXPECT_EQ(working_mesh().last_found, 1);
}

TEST_F(NavTest, BlockingActsOnlyOnTheTopBlockOfThePeoplesMesh) {
    for (int32_t id : {1, 2}) {
        give_mesh(id, 100);
        ASSERT_TRUE(init_triangulation());
        working_mesh().top_triangle_base = 90;
        mesh_triangles[95].kind = 0;
        mesh_triangles[1].kind = 0;
        block_triangle(95);
        block_triangle(1);
        block_triangle(100);
        EXPECT_EQ(mesh_triangles[95].kind, id == 1 ? kKindImpassable : 0) << "mesh " << id;
        EXPECT_EQ(mesh_triangles[1].kind, 0);
    }
}

int32_t wall_on_c_to_p1(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    const bool forward = x1 == 1200 && z1 == 1000 && x2 == 2000 && z2 == 0;
    const bool backward = x2 == 1200 && z2 == 1000 && x1 == 2000 && z1 == 0;
    return forward || backward ? 0 : 1;
}

TEST_F(FourTriangles, ReopeningLeavesWallsAndBlockedTrianglesClosed) {
    for (int32_t t = 0; t < 4; ++t) mesh_triangles[t].edge_flags = 0;
    mesh_triangles[2].kind = kKindImpassable;
    nav_hooks.check_col_vect_clear = wall_on_c_to_p1;
    // Cells 0 to 7: map units 0 to 2048 take in the whole square. C-p0 opens both ways; C-p1
    // lies on a wall; the top triangle is blocked, so its edges and those towards it stay
    // closed.
    open_edges_in_rect(0, 0, 7, 7);
    EXPECT_EQ(mesh_triangles[0].edge_flags, 0x01);  // bottom: edge 0 (p0-C)
    EXPECT_EQ(mesh_triangles[1].edge_flags, 0x00);
    EXPECT_EQ(mesh_triangles[2].edge_flags, 0x00);
    EXPECT_EQ(mesh_triangles[3].edge_flags, 0x02);  // left: edge 1 (C-p0)
    // Border edges (edge 2 of each) have nothing to open towards.
    for (int32_t t = 0; t < 4; ++t) EXPECT_EQ(mesh_triangles[t].edge_flags & 4, 0);
}

TEST_F(FourTriangles, ReopeningOnlyInsideTheRectangle) {
    for (int32_t t = 0; t < 4; ++t) mesh_triangles[t].edge_flags = 0;
    // Cells 0 to 3 reach map unit 1024: no inner edge has both ends inside.
    open_edges_in_rect(0, 0, 3, 3);
    for (int32_t t = 0; t < 4; ++t) EXPECT_EQ(mesh_triangles[t].edge_flags, 0);
}

TEST_F(NavTest, PassabilityCallbacks) {
    EXPECT_EQ(is_triangle_enterable(0, 0), 1);
    EXPECT_EQ(is_triangle_enterable(0, 2), 0);
    EXPECT_EQ(is_triangle_enterable(6, 4), 0);
    EXPECT_EQ(is_triangle_enterable(6, 9), 1);
    EXPECT_EQ(is_triangle_enterable_flying(0, 8), 0);
    EXPECT_EQ(is_triangle_enterable_flying(8, 1), 1);
    EXPECT_EQ(is_triangle_enterable_offroad(0, 1), 0);
    EXPECT_EQ(is_triangle_enterable_offroad(1, 8), 1);
}

TEST_F(NavTest, AllocatorsRefuseWhenTheArraysAreFull) {
    give_mesh(1, 8);  // 8 triangles, 4 points: the empty square fills the points
    ASSERT_TRUE(init_triangulation());
    EXPECT_EQ(allocate_mesh_point(), -1);
    EXPECT_EQ(allocate_top_point(), -1);
    int32_t handed = 0;
    while (allocate_mesh_triangle() >= 0) ++handed;
    EXPECT_EQ(handed, 6);
    EXPECT_EQ(working_mesh().triangles_in_use, 8);
    free_mesh_triangle(5);
    EXPECT_EQ(allocate_mesh_triangle(), 5);
    EXPECT_EQ(allocate_mesh_triangle(), -1);
}

TEST_F(NavTest, FreedElementsAreHandedOutFirst) {
    give_mesh(1, 40);
    ASSERT_TRUE(init_triangulation());
    const int32_t a = allocate_mesh_point();
    const int32_t b = allocate_mesh_point();
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 5);
    free_mesh_point(a);
    free_mesh_point(b);
    EXPECT_EQ(mesh_points[b].y, kFreePointY);
    EXPECT_EQ(mesh_points[b].x, a);
    EXPECT_EQ(allocate_mesh_point(), b);
    EXPECT_EQ(allocate_mesh_point(), a);
    EXPECT_EQ(allocate_mesh_point(), 6);
    EXPECT_EQ(working_mesh().points_in_use, 7);
    EXPECT_EQ(allocate_top_point(), 19);
    EXPECT_EQ(working_mesh().top_point_base, 19);
}

TEST_F(NavTest, ArraysMustFitTheSearches) {
    EXPECT_FALSE(allocate_triangulation(1, 8001));
    EXPECT_FALSE(allocate_triangulation(1, 1));
    EXPECT_FALSE(allocate_triangulation(0, 100));  // the working copy is no slot
    EXPECT_FALSE(allocate_triangulation(10, 100));
    ASSERT_TRUE(allocate_triangulation(3, 8000));
    const Triangulation& s = triangulations[3];
    EXPECT_EQ(s.in_use, 1);
    EXPECT_EQ(s.triangle_capacity, 8000);
    EXPECT_EQ(s.top_triangle_base, 8000);
    EXPECT_EQ(s.point_capacity, 4000);
    EXPECT_EQ(s.top_point_base, 4000);
    // The array words are linear addresses of the machine's memory, zero-filled.
    const uint8_t* t = linear_range_to_ptr(s.triangles, 8000 * sizeof(MeshTriangle));
    const uint8_t* p = linear_range_to_ptr(s.points, 4000 * sizeof(MeshPoint));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(t[8000 * sizeof(MeshTriangle) - 1], 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(current_triangulation, -1);
}

TEST_F(NavTest, SquareOutsideTheCoordinateLimitIsRefused) {
    give_mesh(1, 40);
    EXPECT_FALSE(reset_triangulation(-kMeshCoordinateLimit, 0, 100, 100));
    EXPECT_TRUE(reset_triangulation(-kMeshCoordinateLimit + 1, 0, 100, 100));
}

}  // namespace
