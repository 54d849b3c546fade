/*
 * Builds small navigation meshes straight into the mesh arrays, so a test knows each triangle's
 * index and neighbours in advance. SetUp and TearDown reset the global navigation state around a
 * test, and the other helpers work on the slot that give_mesh last selected. The hand, strip and
 * grid builders follow one path: allocate and select a slot, reset it, write points and triangles
 * from index 0, then set the counters to match. The consistency check and the edge lookup read
 * that same current slot, so a mesh must be selected before either is called.
 */
#include "nav_test_support.h"

#include <cstring>

#include "nav/mesh_build.h"
#include "nav/nav_hooks.h"
#include "nav/route_debug.h"
#include "nav/route_store.h"
#include "platform/address_space.h"
#include "platform/interrupts.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"

// Old blocks are released before the new 16 MiB address space is set up. The shell's array
// pointers and counters are globals, so without the resets below they would still hold what an
// earlier test left in them.
void NavTest::SetUp() {
    release_all_memory();
    reset_interrupts();
    init_address_space(16 * 1024 * 1024);
    current_triangulation = -1;
    clear_triangulations();
    reset_navigation_hooks();
    init_route_store();
    route_search_count = 0;
    route_failure_count = 0;
    things = nullptr;
    my_big_map = nullptr;
    objects = nullptr;
    object_points = nullptr;
    object_faces = nullptr;
    object_faces4 = nullptr;
    next_object = next_object_point = next_object_face = next_object_face4 = 0;
}

// Order matters here: the meshes are cleared while their memory still exists, and the blocks are
// released before the address space goes.
void NavTest::TearDown() {
    current_triangulation = -1;
    clear_triangulations();
    reset_navigation_hooks();
    release_all_memory();
    release_address_space();
    reset_interrupts();
}

uint32_t NavTest::reserve_linear(uint32_t bytes) {
    void* block = allocate_memory(bytes);
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and this
    // function has to return one.
    EXPECT_NE(block, nullptr);
    return ptr_to_linear(block);
}

void NavTest::give_mesh(int32_t id, int32_t capacity) {
    ASSERT_TRUE(allocate_triangulation(id, capacity));
    triangulation_select(id);
    ASSERT_EQ(current_triangulation, id);
    ASSERT_TRUE(mesh_has_arrays());
}

void NavTest::framed_mesh(int32_t id, int32_t capacity) {
    give_mesh(id, capacity);
    ASSERT_TRUE(init_framed_triangulation());
}

void NavTest::hand_mesh(const std::vector<HandPoint>& points,
                        const std::vector<HandTriangle>& triangles, int32_t id) {
    // give_mesh takes only a triangle capacity, so points are allowed for at two triangles each: 3
    // points and 1 triangle give max(1, 6) = 6.
    const int32_t capacity =
        std::max<int32_t>(int32_t(triangles.size()), 2 * int32_t(points.size()));
    give_mesh(id, std::max(capacity, 4));
    Triangulation& w = working_mesh();
    // The reset comes before the arrays are filled and the counters set, so nothing it writes can
    // replace the hand-made data.
    ASSERT_TRUE(reset_triangulation(0, 0, 1, 1));
    for (size_t i = 0; i < points.size(); ++i) mesh_points[i] = {points[i].x, points[i].y};
    for (size_t t = 0; t < triangles.size(); ++t)
        mesh_triangles[t] = {
            {triangles[t].a, triangles[t].b, triangles[t].c}, {-1, -1, -1}, -1, 0, kEdgeOpenMask};
    // Edge e runs from corner e to the next corner. Two triangles with the same winding pass
    // through a shared edge in opposite directions, so n is the neighbour when its edge k is edge
    // e reversed. An edge without a match keeps the -1 written above. Every pair of triangles is
    // compared, which suits small meshes only.
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int32_t e = 0; e < 3; ++e)
            for (size_t n = 0; n < triangles.size(); ++n)
                for (int32_t k = 0; k < 3; ++k)
                    if (mesh_triangles[t].point[e] == mesh_triangles[n].point[next_corner(k)] &&
                        mesh_triangles[t].point[next_corner(e)] == mesh_triangles[n].point[k])
                        mesh_triangles[t].neighbour[e] = int16_t(n);
    // The arrays are filled from 0 without gaps, so the next new index and the number in use are
    // the same. mesh_is_consistent relies on both.
    w.next_new_triangle = w.triangles_in_use = int32_t(triangles.size());
    w.next_new_point = w.points_in_use = int32_t(points.size());
    w.last_found = -1;
}

void NavTest::strip_mesh(int32_t cells, int32_t width, int32_t id) {
    const int32_t triangles = 2 * cells;
    const int32_t points = 2 * (cells + 1);
    // Three cells give 6 triangles and 8 points, hence a capacity of max(6, 16) = 16.
    give_mesh(id, std::max(triangles, 2 * points));
    ASSERT_TRUE(reset_triangulation(0, 0, 1, 1));
    // The bound is inclusive because a strip of n cells has n + 1 pairs of points; neighbouring
    // cells share the pair between them.
    for (int32_t i = 0; i <= cells; ++i) {
        mesh_points[2 * i] = {i * width, 0};
        mesh_points[2 * i + 1] = {i * width, width};
    }
    for (int32_t i = 0; i < cells; ++i) {
        const uint16_t b0 = uint16_t(2 * i), t0 = uint16_t(2 * i + 1);
        const uint16_t b1 = uint16_t(2 * i + 2), t1 = uint16_t(2 * i + 3);
        const int16_t k = int16_t(2 * i);
        // Neighbours are listed by edge: the left side B-T borders k - 1, the diagonal borders k +
        // 1, and the bottom is open ground's edge with -1. For the first cell k - 1 is itself -1,
        // so the left end needs no special case.
        mesh_triangles[k] = {{b0, t0, b1}, {int16_t(k - 1), int16_t(k + 1), -1}, -1, 0, 7};
        // The right end does need a test: with 3 cells the last k is 4, and k + 2 = 6 is past the
        // last triangle, so that side becomes -1.
        mesh_triangles[k + 1] = {
            {t0, t1, b1}, {-1, int16_t(k + 2 < triangles ? k + 2 : -1), k}, -1, 0, 7};
    }
    Triangulation& w = working_mesh();
    w.next_new_triangle = w.triangles_in_use = triangles;
    w.next_new_point = w.points_in_use = points;
    w.last_found = -1;
}

void NavTest::grid_mesh(int32_t columns, int32_t rows, int32_t size, int32_t id) {
    const int32_t triangles = 2 * columns * rows;
    const int32_t points = (columns + 1) * (rows + 1);
    give_mesh(id, std::max(triangles, 2 * points));
    ASSERT_TRUE(reset_triangulation(0, 0, 1, 1));
    // Points are numbered row by row with columns + 1 to a row: with 3 columns, point (1, 1) is 1
    // * 4 + 1 = 5.
    auto point = [&](int32_t i, int32_t j) { return uint16_t(j * (columns + 1) + i); };
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i <= columns; ++i) mesh_points[point(i, j)] = {i * size, j * size};
    // Squares outside the grid give -1, the value for no neighbour, so the loop below can ask for
    // all surrounding squares without checking for the border.
    auto lower = [&](int32_t c, int32_t r) -> int16_t {
        if (c < 0 || c >= columns || r < 0 || r >= rows) return -1;
        return int16_t(grid_lower(columns, c, r));
    };
    auto upper = [&](int32_t c, int32_t r) -> int16_t {
        if (c < 0 || c >= columns || r < 0 || r >= rows) return -1;
        return int16_t(grid_upper(columns, c, r));
    };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const uint16_t bl = point(c, r), br = point(c + 1, r);
            const uint16_t tl = point(c, r + 1), tr = point(c + 1, r + 1);
            // Edges in order are left, diagonal and bottom. In a grid of 3 columns, square (1, 1)
            // has lower triangle 8, whose neighbours are 7 to the left, 9 across the diagonal and
            // 3 below.
            mesh_triangles[lower(c, r)] = {
                {bl, tl, br}, {upper(c - 1, r), upper(c, r), upper(c, r - 1)}, -1, 0, 7};
            // Edges in order are top, right and diagonal, the counterparts of the lower triangle's
            // bottom, left and diagonal edges. Changing the corner order of one triangle means
            // reordering its neighbours too.
            mesh_triangles[upper(c, r)] = {
                {tl, tr, br}, {lower(c, r + 1), lower(c + 1, r), lower(c, r)}, -1, 0, 7};
        }
    }
    Triangulation& w = working_mesh();
    w.next_new_triangle = w.triangles_in_use = triangles;
    w.next_new_point = w.points_in_use = points;
    w.last_found = -1;
}

::testing::AssertionResult mesh_is_consistent() {
    const Triangulation& w = working_mesh();
    int32_t used = 0;
    // Besides checking triangle t this counts it in `used`, so each triangle must be passed
    // exactly once for the total to be comparable with triangles_in_use.
    auto check = [&](int32_t t) -> ::testing::AssertionResult {
        const MeshTriangle& tri = mesh_triangles[t];
        if (tri.kind == kTriangleFree) return ::testing::AssertionSuccess();
        ++used;
        const MeshPoint &a = corner_point(t, 0), &b = corner_point(t, 1), &c = corner_point(t, 2);
        if (orientation(a.x, a.y, b.x, b.y, c.x, c.y) != -1)
            return ::testing::AssertionFailure() << "triangle " << t << " winds wrongly";
        for (int32_t e = 0; e < 3; ++e) {
            const int32_t n = tri.neighbour[e];
            if (n < 0) continue;
            const int32_t k = neighbour_slot(n, t);
            if (k < 0 || mesh_triangles[n].kind == kTriangleFree)
                return ::testing::AssertionFailure() << "triangle " << n << " does not name " << t;
            // The shared edge must be stored reversed on the other side: n's corner k is the end
            // of t's edge e, and n's next corner is its start.
            if (mesh_triangles[n].point[k] != tri.point[next_corner(e)] ||
                mesh_triangles[n].point[next_corner(k)] != tri.point[e])
                return ::testing::AssertionFailure()
                       << "triangles " << t << " and " << n << " disagree on their edge";
        }
        return ::testing::AssertionSuccess();
    };
    // Triangles occupy two ranges, one from 0 up to next_new_triangle and one from
    // top_triangle_base to the capacity; indices between them are not examined. Points are counted
    // over two ranges in the same way.
    for (int32_t t = 0; t < w.next_new_triangle; ++t)
        if (auto r = check(t); !r) return r;
    for (int32_t t = w.top_triangle_base; t < w.triangle_capacity; ++t)
        if (auto r = check(t); !r) return r;
    if (used != w.triangles_in_use)
        return ::testing::AssertionFailure()
               << used << " triangles in use, counted " << w.triangles_in_use;
    int32_t points = 0;
    // Free points are recognised by their y value alone; each comparison adds 0 or 1.
    for (int32_t p = 0; p < w.next_new_point; ++p) points += mesh_points[p].y != kFreePointY;
    for (int32_t p = w.top_point_base; p < w.point_capacity; ++p)
        points += mesh_points[p].y != kFreePointY;
    if (points != w.points_in_use)
        return ::testing::AssertionFailure()
               << points << " points in use, counted " << w.points_in_use;
    return ::testing::AssertionSuccess();
}

// Direction selects the side of an inner edge. In a strip of width 100, (0, 100) to (100, 0) finds
// triangle 0 with edge 1, while the reverse finds triangle 1 with edge 2. Only the range below
// next_new_triangle is searched.
int32_t triangle_with_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* edge) {
    const Triangulation& w = working_mesh();
    for (int32_t t = 0; t < w.next_new_triangle; ++t) {
        if (mesh_triangles[t].kind == kTriangleFree) continue;
        for (int32_t e = 0; e < 3; ++e) {
            const MeshPoint& a = corner_point(t, e);
            const MeshPoint& b = corner_point(t, next_corner(e));
            if (a.x == x1 && a.y == y1 && b.x == x2 && b.y == y2) {
                // The edge number is optional: callers may pass null, and on a miss the variable
                // keeps its old value.
                if (edge) *edge = e;
                return t;
            }
        }
    }
    return -1;
}
