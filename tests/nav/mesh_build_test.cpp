/*
 * Builds navigation meshes through the editing calls and checks what they leave in the shared
 * triangle and point arrays. A typical test lays a framed or hand-made mesh, inserts points,
 * constrained edges, walls or rectangles, then asks for directed edges, edge bits and kinds, and
 * lets mesh_is_consistent judge the structure. An edge bit of 1 lets movement out of its triangle
 * across that edge, and 0 closes it. The calls work on the currently selected mesh, so the order
 * of give_mesh, framed_mesh and triangulation_select decides which mesh a check sees. Inserting
 * takes whole map units, while locating takes 256ths of them.
 */
#include "nav/mesh_build.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "nav/mesh.h"
#include "nav/mesh_edit.h"
#include "nav/mesh_locate.h"
#include "nav/mesh_walls.h"
#include "nav/route_search.h"
#include "nav_test_support.h"

namespace {

int32_t W(int32_t map_units) {
    return map_units * 256;
}

bool has_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Tries both directions, because a border edge is held by one triangle only and so exists in
    // just one of them.
    return triangle_with_edge(x1, y1, x2, y2, nullptr) >= 0 ||
           triangle_with_edge(x2, y2, x1, y1, nullptr) >= 0;
}

// The edge bit of the directed edge from P to Q, on the triangle that holds it.
int32_t edge_bit(int32_t px, int32_t py, int32_t qx, int32_t qy) {
    int32_t e;
    const int32_t t = triangle_with_edge(px, py, qx, qy, &e);
    // The -1 for a missing edge differs from both bit values, so a test that expects 0 or 1 also
    // proves that the edge exists in that direction.
    if (t < 0) return -1;
    return (mesh_triangles[t].edge_flags >> e) & 1;
}

uint8_t kind_at(int32_t x, int32_t y) {
    // The result of the lookup is used as an index at once, so the point must lie inside the mesh,
    // where locate_triangle does not give -1.
    return mesh_triangles[locate_triangle(W(x), W(y))].kind;
}

TEST_F(NavTest, FramedMeshHoldsTheFrameSidesAsEdges) {
    framed_mesh();
    // Four corners of the outer square plus the four frame corners checked below.
    EXPECT_EQ(working_mesh().points_in_use, 8);
    EXPECT_TRUE(has_edge(kFrameLow, kFrameLow, kFrameHigh, kFrameLow));
    EXPECT_TRUE(has_edge(kFrameHigh, kFrameLow, kFrameHigh, kFrameHigh));
    EXPECT_TRUE(has_edge(kFrameHigh, kFrameHigh, kFrameLow, kFrameHigh));
    EXPECT_TRUE(has_edge(kFrameLow, kFrameHigh, kFrameLow, kFrameLow));
    EXPECT_TRUE(mesh_is_consistent());
}

TEST_F(NavTest, InsertingPointsAddsTwoTrianglesAndOnePoint) {
    framed_mesh();
    const Triangulation& w = working_mesh();
    struct Case {
        int32_t x, y;
        int32_t added_triangles, added_points;
    };
    // The rows build on each other, so their order matters. A point inside a triangle turns one
    // triangle into three, and a point on an inner edge turns two into four, so both add two. A
    // repeated point must give back the existing vertex and add nothing.
    const Case cases[] = {
        {5000, 7000, 2, 1},   // inside a triangle
        {5000, 7000, 0, 0},   // the same point again
        {5000, 12000, 2, 1},  // inside
        {5000, 9500, 2, 1},   // on the edge just made between the two
        {5000, 9500, 0, 0},
    };
    for (const Case& c : cases) {
        // Counted afresh for each row, since the mesh keeps growing and only the difference is
        // compared.
        const int32_t triangles = w.triangles_in_use, points = w.points_in_use;
        const int32_t p = insert_point(c.x, c.y);
        ASSERT_GE(p, 0);
        EXPECT_EQ(mesh_points[p].x, c.x);
        EXPECT_EQ(w.triangles_in_use - triangles, c.added_triangles) << c.x << "," << c.y;
        EXPECT_EQ(w.points_in_use - points, c.added_points);
        EXPECT_TRUE(mesh_is_consistent());
    }
    // The point at 9500 split the edge between 7000 and 12000, so both halves must now be edges.
    EXPECT_TRUE(has_edge(5000, 7000, 5000, 9500));
    EXPECT_TRUE(has_edge(5000, 9500, 5000, 12000));
    EXPECT_EQ(insert_point(40000, 0), -1);  // outside the mesh
}

TEST_F(NavTest, FlipNeedsAStrictlyConvexQuadrilateral) {
    // Two triangles over the diagonal (0,0)-(2000,0) of the quadrilateral (0,0), (1000,100),
    // (2000,0), (1000,-100).
    hand_mesh({{0, 0}, {1000, 100}, {2000, 0}, {1000, -100}}, {{0, 1, 2}, {2, 3, 0}});
    // Edge e runs from corner e to the next corner. In triangle 0 edge 2 is (2000,0)-(0,0), and
    // 0x03 sets bits 0 and 1 only.
    mesh_triangles[0].edge_flags = 0x03;  // edge 2 (the diagonal) closed from triangle 0
    // 0x05 leaves edge 2, the same diagonal seen from triangle 1, open. The two sides of the
    // diagonal thus differ, which shows whether a flip carries both bits over.
    mesh_triangles[1].edge_flags = 0x05;  // edge 1 ((1000,-100)-(0,0)) closed
    ASSERT_EQ(flip_edge(0, 2), 1);
    EXPECT_TRUE(has_edge(1000, 100, 1000, -100));
    EXPECT_FALSE(has_edge(0, 0, 2000, 0));
    EXPECT_TRUE(mesh_is_consistent());
    // The outer sides keep their bits; the new diagonal takes the old one's, side by side.
    EXPECT_EQ(edge_bit(1000, -100, 0, 0), 0);
    EXPECT_EQ(edge_bit(0, 0, 1000, 100), 1);
    EXPECT_EQ(edge_bit(2000, 0, 1000, -100), 1);
    EXPECT_EQ(edge_bit(1000, 100, 2000, 0), 1);
    // A sum of 1 means one side open and one closed, whichever way round they landed. A missing
    // direction would count as -1 and bring the sum to 0 at most.
    EXPECT_EQ(edge_bit(1000, 100, 1000, -100) + edge_bit(1000, -100, 1000, 100), 1);
    // Flipping back works; once (1000, 100) moves to (3000, 50) the quadrilateral is no
    // longer convex and its diagonal stays.
    int32_t e;
    const int32_t t = triangle_with_edge(1000, 100, 1000, -100, &e);
    ASSERT_EQ(flip_edge(t, e), 1);
    // The other diagonal would now run from (3000,50) to (1000,-100) and cross y = 0 at about x =
    // 2333, beyond the corner (2000,0). Flipping would therefore turn a triangle over. The present
    // two triangles keep their orientation, so the mesh is still consistent before the flip is
    // tried.
    mesh_points[1] = {3000, 50};
    ASSERT_TRUE(mesh_is_consistent());
    const int32_t t2 = triangle_with_edge(2000, 0, 0, 0, &e);
    ASSERT_GE(t2, 0);
    // A copy of the whole triangle, so that the refused flip can be shown to leave its corners,
    // neighbours and flags untouched.
    const MeshTriangle before = mesh_triangles[t2];
    EXPECT_EQ(flip_edge(t2, e), 0);
    EXPECT_EQ(std::memcmp(&before, &mesh_triangles[t2], sizeof before), 0);
    // The edge after (2000,0)-(0,0) is (0,0)-(3000,50), which has no triangle on its far side to
    // form a quadrilateral with.
    EXPECT_EQ(flip_edge(t2, (e + 1) % 3), 0);  // a border edge
}

TEST_F(NavTest, ConstrainedEdgeThroughAVertexBecomesTwoEdges) {
    framed_mesh();
    for (int32_t v : {1000, 2000, 3000}) ASSERT_GE(insert_point(v, v), 0);
    ASSERT_GE(insert_point(1000, 3000), 0);
    // The points off the line come in mirrored pairs, (1000,3000) with (3000,1000) and (1900,2100)
    // with (2100,1900), so there are vertices on both sides of it.
    ASSERT_GE(insert_point(3000, 1000), 0);
    ASSERT_GE(insert_point(1900, 2100), 0);
    ASSERT_GE(insert_point(2100, 1900), 0);
    EXPECT_EQ(insert_constrained_edge(1000, 1000, 3000, 3000), 1);
    EXPECT_TRUE(has_edge(1000, 1000, 2000, 2000));
    EXPECT_TRUE(has_edge(2000, 2000, 3000, 3000));
    EXPECT_FALSE(has_edge(1000, 1000, 3000, 3000));
    EXPECT_TRUE(mesh_is_consistent());
    // An end that is no vertex changes nothing.
    EXPECT_EQ(insert_constrained_edge(1000, 1000, 2500, 1200), 0);
}

TEST_F(NavTest, ConstrainedEdgesAcrossManyTriangles) {
    framed_mesh();
    // A field of points on a grid, then a long edge cutting across it at a slant.
    for (int32_t i = 0; i < 12; ++i)
        for (int32_t j = 0; j < 12; ++j) ASSERT_GE(insert_point(1000 + 500 * i, 1000 + 450 * j), 0);
    // The diagonal passes through every grid point (1000 + 500 i, 1000 + 450 i).
    ASSERT_EQ(insert_constrained_edge(1000, 1000, 6500, 5950), 1);
    // Twelve vertices on the line make eleven pieces, from (1000,1000)-(1500,1450) up to
    // (6000,5500)-(6500,5950).
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_TRUE(has_edge(1000 + 500 * i, 1000 + 450 * i, 1500 + 500 * i, 1450 + 450 * i));
    // This one meets no grid point between its ends, and ends on the diagonal.
    ASSERT_EQ(insert_constrained_edge(1000, 5950, 5500, 5050), 1);
    EXPECT_TRUE(has_edge(1000, 5950, 5500, 5050));
    // The first and last pieces of the earlier diagonal must still be there after the second edge
    // was cut in.
    EXPECT_TRUE(has_edge(1000, 1000, 1500, 1450));
    EXPECT_TRUE(has_edge(6000, 5500, 6500, 5950));
    EXPECT_TRUE(mesh_is_consistent());
}

TEST_F(NavTest, CrossingWallsMeetAtAVertexOfBoth) {
    framed_mesh();
    EXPECT_EQ(insert_wall_segment(1000, 2000, 3000, 2000, 0, 0), 1);
    // The result is the number of pieces. The first wall met nothing and stayed whole, while this
    // one crosses it at (2000,2000) and is cut in two there.
    EXPECT_EQ(insert_wall_segment(2000, 1000, 2000, 3000, 0, 0), 2);
    EXPECT_TRUE(mesh_is_consistent());
    const int32_t pieces[4][4] = {{1000, 2000, 2000, 2000},
                                  {2000, 2000, 3000, 2000},
                                  {2000, 1000, 2000, 2000},
                                  {2000, 2000, 2000, 3000}};
    // The first wall was split after it had been closed, so its two halves are checked as well:
    // both must have inherited closed bits on both sides.
    for (const auto& p : pieces) {
        EXPECT_EQ(edge_bit(p[0], p[1], p[2], p[3]), 0);
        EXPECT_EQ(edge_bit(p[2], p[3], p[0], p[1]), 0);
    }
}

TEST_F(NavTest, OneWayWallLetsPeopleThroughFromOneSideOnly) {
    framed_mesh();
    // The fifth argument is the bit for the direction from the first end to the second, the sixth
    // the bit for the way back. Here 0 closes the east triangle's side and 1 leaves the west one's
    // open.
    ASSERT_EQ(insert_wall_segment(1000, 1000, 1000, 3000, 0, 1), 1);
    int32_t e;
    // The directed edge runs north; the triangle holding it lies to its east.
    const int32_t east = triangle_with_edge(1000, 1000, 1000, 3000, &e);
    ASSERT_GE(east, 0);
    const int32_t west = mesh_triangles[east].neighbour[e];
    EXPECT_EQ((mesh_triangles[east].edge_flags >> e) & 1, 0);
    EXPECT_EQ((mesh_triangles[west].edge_flags >> neighbour_slot(west, east)) & 1, 1);
    int32_t list[kCorridorCapacity];
    route_point_a = {W(500), W(2000)};
    // Only the call with west as its second argument may give 1. West is the side whose bit is
    // open, and route_point_a lies there too.
    EXPECT_EQ(search_people_single(east, west, list), 1);
    EXPECT_NE(search_people_single(west, east, list), 1);
}

TEST_F(NavTest, LineCrossingPoints) {
    struct Case {
        int32_t a[8];
        int32_t x, y;
    };
    // Ends are in map units and results in 256ths: the diagonals of the first row cross at
    // (50,50), and 50 * 256 = 12800. The second row reverses both lines and must give the same
    // point.
    const Case cases[] = {
        {{0, 0, 100, 100, 0, 100, 100, 0}, 12800, 12800},
        {{100, 100, 0, 0, 100, 0, 0, 100}, 12800, 12800},
        {{0, 0, 300, 0, 100, -50, 100, 50}, 25600, 0},
        {{0, 0, 100, 0, 0, 10, 100, 10}, 0, 0},  // parallel: the first point
        {{0, 0, 3, 0, 1, -1, 2, 2}, 341, 0},     // (1 + 1/3) * 256, truncated
    };
    for (const Case& c : cases) {
        int32_t x, y;
        line_crossing_point(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(NavTest, WallChainLongerThanItsListIsRefused) {
    framed_mesh(1, 8000);
    for (int32_t count : {97, 101}) {
        // Starts from an empty frame for each count, so that posts of the first round do not add
        // crossings to the second.
        ASSERT_TRUE(init_framed_triangulation());
        for (int32_t i = 0; i < count; ++i)
            ASSERT_EQ(insert_wall_segment(1000 + 20 * i, 900, 1000 + 20 * i, 1100, 0, 0), 1);
        // The chain takes both ends and one point per crossing.
        const int32_t expected = count + 2 <= kWallChainPoints ? count + 1 : 0;
        // The long wall runs along y = 1000 through the middle of each post. With 97 posts it
        // needs 99 chain points and makes 98 pieces; with 101 it needs 103 points. A refusal gives
        // 0 and must still leave a consistent mesh.
        EXPECT_EQ(insert_wall_segment(900, 1000, 1000 + 20 * count, 1000, 1, 1), expected);
        EXPECT_TRUE(mesh_is_consistent());
    }
}

TEST_F(NavTest, LegalisingFlipsOnlyOpenEdgesBetweenOneKind) {
    struct Case {
        uint8_t kind1, flags0, flags1;
        bool flipped;
    };
    // The diagonal is edge 2 in both triangles, so flags of 3 close it from that one side. The
    // first row is the only one with equal kinds and both sides open; the other three each break
    // one condition, and that alone must stop the flip.
    const Case cases[] = {{0, 7, 7, true}, {1, 7, 7, false}, {0, 3, 7, false}, {0, 7, 3, false}};
    for (const Case& c : cases) {
        hand_mesh({{0, 0}, {1000, 100}, {2000, 0}, {1000, -100}}, {{0, 1, 2}, {2, 3, 0}});
        mesh_triangles[1].kind = c.kind1;
        mesh_triangles[0].edge_flags = c.flags0;
        mesh_triangles[1].edge_flags = c.flags1;
        legalise_triangulation();
        EXPECT_EQ(has_edge(1000, 100, 1000, -100), c.flipped);
        EXPECT_TRUE(mesh_is_consistent());
    }
}

TEST_F(NavTest, WallsSurviveLegalising) {
    framed_mesh();
    ASSERT_EQ(insert_wall_segment(1000, 1000, 9000, 1300, 0, 0), 1);
    // These points lie close above the wall, by about 81 units at x = 1500, which gives thin
    // triangles along it for the legalising to work on.
    for (int32_t i = 0; i < 10; ++i) ASSERT_GE(insert_point(1500 + 700 * i, 1100 + 37 * i), 0);
    legalise_triangulation();
    EXPECT_TRUE(mesh_is_consistent());
    // The wall's pieces are still edges, closed from both sides.
    int32_t closed = 0;
    for (int32_t t = 0; t < working_mesh().next_new_triangle; ++t) {
        // Freed triangles stay in the array below next_new_triangle with this mark, and their
        // corners mean nothing.
        if (mesh_triangles[t].kind == kTriangleFree) continue;
        for (int32_t e = 0; e < 3; ++e) {
            const MeshPoint& a = corner_point(t, e);
            const MeshPoint& b = corner_point(t, next_corner(e));
            if (orientation(1000, 1000, 9000, 1300, a.x, a.y) == 0 &&
                orientation(1000, 1000, 9000, 1300, b.x, b.y) == 0) {
                EXPECT_EQ((mesh_triangles[t].edge_flags >> e) & 1, 0);
                ++closed;
            }
        }
    }
    // A wall left in one piece is met twice, once from each side. The bound also keeps the loop
    // from passing without having found the wall.
    EXPECT_GE(closed, 2);
}

TEST_F(NavTest, RectangleGivesItsInsideTheKind) {
    framed_mesh();
    // The corners come with the larger coordinates first, and the rectangle must be the same as in
    // the usual order.
    ASSERT_TRUE(insert_rectangle(3000, 2000, 1000, 1000, 6));
    for (auto [x1, y1, x2, y2] : {std::array{1000, 1000, 3000, 1000},
                                  {3000, 1000, 3000, 2000},
                                  {3000, 2000, 1000, 2000},
                                  {1000, 2000, 1000, 1000}})
        EXPECT_TRUE(has_edge(x1, y1, x2, y2));
    EXPECT_EQ(kind_at(2000, 1500), 6);
    // The probes lie one map unit inside or outside a side, so a kind that spills over or stops
    // short is noticed.
    EXPECT_EQ(kind_at(1001, 1999), 6);
    EXPECT_EQ(kind_at(999, 1500), 0);
    EXPECT_EQ(kind_at(2000, 2001), 0);
    // A rectangle with points already inside it still gives all of its inside the kind.
    ASSERT_GE(insert_point(6000, 6000), 0);
    ASSERT_GE(insert_point(6500, 6200), 0);
    ASSERT_TRUE(insert_rectangle(5000, 5000, 7000, 7000, 8));
    EXPECT_EQ(kind_at(6000, 6001), 8);
    EXPECT_EQ(kind_at(5001, 6999), 8);
    EXPECT_EQ(kind_at(7001, 6000), 0);
    EXPECT_TRUE(mesh_is_consistent());
    // 255 is the mark of a free triangle, not a kind.
    const int32_t in_use = working_mesh().triangles_in_use;
    EXPECT_FALSE(insert_rectangle(9000, 9000, 9500, 9500, kTriangleFree));
    set_kind_in_rect(1000, 1000, 3000, 2000, kTriangleFree);
    EXPECT_EQ(kind_at(2000, 1500), 6);
    EXPECT_EQ(working_mesh().triangles_in_use, in_use);
    EXPECT_TRUE(mesh_is_consistent());
}

TEST_F(NavTest, KindMapBecomesRectanglesOfItsKinds) {
    framed_mesh();
    std::vector<uint8_t> map(kKindMapColumns * kKindMapRows, 0);
    for (int32_t r = 20; r < 23; ++r)
        for (int32_t c = 10; c < 14; ++c) map[r * kKindMapColumns + c] = 6;
    for (int32_t r = 100; r < 140; ++r)
        for (int32_t c = 30; c < 50; ++c) map[r * kKindMapColumns + c] = (c < 40) ? 1 : 9;
    ASSERT_TRUE(build_mesh_from_kind_map(map.data(), 0, 0, 256, 256));
    EXPECT_TRUE(mesh_is_consistent());
    // Columns 10 to 13 and rows 20 to 22, 128 map units each.
    EXPECT_TRUE(has_edge(1280, 2560, 1792, 2560));
    EXPECT_TRUE(has_edge(1792, 2944, 1280, 2944));
    EXPECT_EQ(kind_at(1500, 2700), 6);
    EXPECT_EQ(kind_at(1270, 2700), 0);
    EXPECT_EQ(kind_at(30 * 128 + 5, 100 * 128 + 5), 1);
    EXPECT_EQ(kind_at(49 * 128 + 5, 139 * 128 + 5), 9);
    EXPECT_EQ(kind_at(20000, 20000), 0);
    EXPECT_FALSE(build_mesh_from_kind_map(map.data(), 0, 0, 257, 256));
    EXPECT_FALSE(build_mesh_from_kind_map(nullptr, 0, 0, 256, 256));
}

TEST_F(NavTest, ConstructionStopsWhenTheArraysAreFull) {
    framed_mesh(1, 64);  // 32 points
    uint32_t seed = 12345;
    int32_t refused = 0;
    for (int32_t i = 0; i < 100; ++i) {
        // Unsigned arithmetic wraps without undefined behaviour, and the shift drops the low bits,
        // which repeat quickly in such a generator. Coordinates fall in 1000 to 30999.
        seed = seed * 1103515245u + 12345u;
        const int32_t x = 1000 + int32_t((seed >> 8) % 30000);
        seed = seed * 1103515245u + 12345u;
        const int32_t y = 1000 + int32_t((seed >> 8) % 30000);
        if (insert_point(x, y) < 0) ++refused;
        EXPECT_LE(working_mesh().next_new_triangle, 64);
        EXPECT_LE(working_mesh().next_new_point, 32);
    }
    // With 8 of the 32 points taken by the frame, at most 24 of the 100 tries can add a vertex.
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(mesh_is_consistent());
    // A wall or rectangle that finds no room reports failure and must not leave the mesh half
    // edited.
    EXPECT_EQ(insert_wall_segment(2000, 2000, 30000, 30000, 0, 0), 0);
    EXPECT_FALSE(insert_rectangle(100, 100, 200, 200, 6));
    EXPECT_TRUE(mesh_is_consistent());
}

TEST_F(NavTest, RandomWallsAndPointsKeepTheMeshSound) {
    framed_mesh(1, 8000);
    uint32_t seed = 99;
    auto next = [&](int32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return int32_t((seed >> 9) % uint32_t(range));
    };
    for (int32_t i = 0; i < 400; ++i) ASSERT_GE(insert_point(next(32768), next(32768)), 0);
    int32_t walls = 0;
    for (int32_t i = 0; i < 60; ++i) {
        const int32_t x = next(30000), y = next(30000);
        // The comparison binds before the addition, so walls counts accepted walls and not their
        // pieces. The second end lies -1000 to 999 from the first, which keeps coordinates within
        // -1000 to 30998.
        walls += insert_wall_segment(x, y, x + next(2000) - 1000, y + next(2000) - 1000, next(2),
                                     next(2)) > 0;
        ASSERT_TRUE(mesh_is_consistent()) << "after wall " << i;
    }
    EXPECT_GT(walls, 50);
    legalise_triangulation();
    EXPECT_TRUE(mesh_is_consistent());
}

TEST_F(NavTest, ShortEdgesAreClosed) {
    hand_mesh({{0, 0}, {0, 100}, {128, 0}, {1000, 1000}}, {{0, 1, 2}, {1, 3, 2}});
    // Length here is |dx| + |dy|, so (0,100)-(128,0) counts as 228 and not as about 162. A length
    // of exactly 128 is still closed.
    close_short_edges();
    // Triangle 0: (0,0)-(0,100) is 100 long, closed; (0,100)-(128,0) is 228, open;
    // (128,0)-(0,0) is 128, closed.
    EXPECT_EQ(mesh_triangles[0].edge_flags, 0x02);
    // Its sides measure 1900, 1872 and 228, so all three stay open.
    EXPECT_EQ(mesh_triangles[1].edge_flags, 0x07);
}

TEST_F(NavTest, PreparingTheStoredMeshes) {
    give_mesh(2, 100);
    ASSERT_TRUE(init_framed_triangulation());
    // Mesh 1 is made last and so is the current one when the rectangle is inserted and the first
    // lookups run.
    give_mesh(1, 100);
    ASSERT_TRUE(init_framed_triangulation());
    ASSERT_TRUE(insert_rectangle(1000, 1000, 2000, 2000, 6));
    prepare_mesh_edges();
    const int32_t blocked = locate_triangle(W(1500), W(1400));
    // The point lies just inside the outer edge at -4096, in the strip between the square and the
    // frame.
    const int32_t border = locate_triangle(W(-4090), W(15000));
    const int32_t open = locate_triangle(W(15000), W(15000));
    EXPECT_EQ(mesh_triangles[blocked].edge_flags & 7, 0);
    EXPECT_EQ(mesh_triangles[border].edge_flags & 7, 0);
    EXPECT_NE(mesh_triangles[open].edge_flags & 7, 0);
    // The blocked square's neighbours cannot step into it.
    int32_t e;
    // A triangle lies to the right of its directed edges. This one runs east along the square's y
    // = 1000 side, so its triangle is the one at smaller y, outside the square.
    const int32_t outside = triangle_with_edge(1000, 1000, 2000, 1000, &e);
    ASSERT_GE(outside, 0);
    EXPECT_EQ((mesh_triangles[outside].edge_flags >> e) & 1, 0);
    // Lookups and mesh_triangles follow the selected mesh, so mesh 2 must be selected before its
    // triangles are read.
    triangulation_select(2);
    const int32_t vehicle_border = locate_triangle(W(-4090), W(15000));
    EXPECT_EQ(mesh_triangles[vehicle_border].kind, kKindOffroadBarrier | kKindFlyingBarrier);
    EXPECT_EQ(mesh_triangles[locate_triangle(W(15000), W(15000))].kind, 0);
}

}  // namespace
