/*
 * Turns rectangles and byte maps of kinds into walking meshes. Shapes go into the working copy as
 * points and constrained edges, and the triangles inside then take the kind; a kind map is first
 * cut into uniform rectangles that go the same way. Legalising belongs after the shapes and before
 * prepare_mesh_edges, because closed edges are not flipped. That last step works on the stored
 * slots 1 and 2 directly.
 */
#include "nav/mesh_build.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "nav/mesh.h"
#include "nav/mesh_edit.h"
#include "nav/mesh_locate.h"
#include "nav/mesh_walls.h"
#include "nav/route_search.h"
#include "platform/address_space.h"

namespace {

bool in_use(const MeshTriangle& t) {
    return t.kind != kTriangleFree;
}

// Calls f for every triangle in use: those below the high-water index and the top block.
template <typename F>
void for_each_triangle(F&& f) {
    const Triangulation& w = working_mesh();
    for (int32_t t = 0; t < w.next_new_triangle; ++t)
        if (in_use(mesh_triangles[t])) f(t);
    for (int32_t t = w.top_triangle_base; t < w.triangle_capacity; ++t)
        if (in_use(mesh_triangles[t])) f(t);
}

bool corner_in_rect(const MeshPoint& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

int64_t squared_length(const MeshPoint& a, const MeshPoint& b) {
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Uses the slot's own array address instead of the host view, so a stored slot can be changed
// without selecting it.
MeshTriangle* slot_triangles(const Triangulation& s) {
    if (s.triangle_capacity <= 0) return nullptr;
    return reinterpret_cast<MeshTriangle*>(
        linear_range_to_ptr(s.triangles, size_t(s.triangle_capacity) * sizeof(MeshTriangle)));
}

int32_t slot_of(const MeshTriangle* tris, int32_t t, int32_t n) {
    for (int32_t i = 0; i < 3; ++i)
        if (tris[t].neighbour[i] == n) return i;
    return -1;
}

bool has_border_edge(const MeshTriangle& t) {
    return t.neighbour[0] < 0 || t.neighbour[1] < 0 || t.neighbour[2] < 0;
}

// Closes a blocked or border triangle from both sides: its own three crossing bits go, and so does
// each neighbour's bit leading into it. Either bit of kKindImpassable is enough, so kinds 2, 4 and
// 6 all count. Link bits stay as they are.
void prepare_people_edges(const Triangulation& s) {
    MeshTriangle* tris = slot_triangles(s);
    if (!tris) return;
    const int32_t end = std::min(s.next_new_triangle, s.triangle_capacity);
    for (int32_t t = 0; t < end; ++t) {
        MeshTriangle& tri = tris[t];
        if (!in_use(tri) || (!(tri.kind & kKindImpassable) && !has_border_edge(tri))) continue;
        tri.edge_flags &= ~kEdgeOpenMask;
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t n = tri.neighbour[i];
            if (n < 0 || n >= s.triangle_capacity) continue;
            const int32_t k = slot_of(tris, n, t);
            if (k >= 0) tris[n].edge_flags &= uint8_t(~(1 << k));
        }
    }
    for (int32_t t = 0; t < end; ++t)
        for (int32_t i = 0; i < 3; ++i)
            if (in_use(tris[t]) && tris[t].neighbour[i] < 0)
                tris[t].edge_flags &= uint8_t(~(1 << i));
}

// Works through the kind and leaves edge flags alone: a border triangle of kind 0 becomes 9.
void prepare_vehicle_kinds(const Triangulation& s) {
    MeshTriangle* tris = slot_triangles(s);
    if (!tris) return;
    const int32_t end = std::min(s.next_new_triangle, s.triangle_capacity);
    for (int32_t t = 0; t < end; ++t)
        if (in_use(tris[t]) && has_border_edge(tris[t]))
            tris[t].kind |= kKindOffroadBarrier | kKindFlyingBarrier;
}

}  // namespace

// The slot must be selected before the reset, which acts on the working copy.
bool start_mesh(int32_t id, int32_t capacity) {
    if (!allocate_triangulation(id, capacity)) return false;
    triangulation_select(id);
    return init_framed_triangulation();
}

// The frame runs one cell inside the standard square (-4096 + 256 = -3840), keeping its corners
// off that square's border, whose edges split_edge refuses to split.
bool insert_frame_square() {
    const int32_t corners[4][2] = {{kFrameLow, kFrameLow},
                                   {kFrameHigh, kFrameLow},
                                   {kFrameLow, kFrameHigh},
                                   {kFrameHigh, kFrameHigh}};
    for (const auto& c : corners)
        if (insert_point(c[0], c[1]) < 0) return false;
    const int32_t ring[5][2] = {{kFrameLow, kFrameLow},
                                {kFrameHigh, kFrameLow},
                                {kFrameHigh, kFrameHigh},
                                {kFrameLow, kFrameHigh},
                                {kFrameLow, kFrameLow}};
    bool made = true;
    for (int32_t i = 0; i < 4; ++i)
        made &=
            insert_constrained_edge(ring[i][0], ring[i][1], ring[i + 1][0], ring[i + 1][1]) == 1;
    return made;
}

bool init_framed_triangulation() {
    return init_triangulation() && insert_frame_square();
}

// Past the kind check, a failed step is remembered but does not stop the later ones, so a false
// result can leave a partly inserted outline with kinds already set.
bool insert_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t kind) {
    // 255 marks a free triangle; no rectangle may make its triangles look free.
    if (kind == kTriangleFree) return false;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    bool made = insert_point(x0, y0) >= 0 && insert_point(x1, y0) >= 0;
    made &= insert_constrained_edge(x0, y0, x1, y0) == 1;
    made &= insert_point(x1, y1) >= 0;
    made &= insert_constrained_edge(x1, y0, x1, y1) == 1;
    made &= insert_point(x0, y1) >= 0;
    made &= insert_constrained_edge(x1, y1, x0, y1) == 1;
    made &= insert_constrained_edge(x0, y1, x0, y0) == 1;
    set_kind_in_rect(x0, y0, x1, y1, kind);
    return made;
}

// Tries the cheap case first: the triangles found along the sides are marked, and if their doubled
// areas fill the rectangle no scan is needed. A 256 by 128 rectangle made of two triangles has
// target 65536, and each triangle adds 32768.
void set_kind_in_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t kind) {
    // A rectangle without width or height has no inside; 255 marks free triangles.
    if (!mesh_has_arrays() || x0 >= x1 || y0 >= y1 || kind == kTriangleFree) return;
    const int64_t target = 2 * (int64_t(x1) - x0) * (int64_t(y1) - y0);
    // Opposite sides come first, because a rectangle cut by one diagonal has them in different
    // triangles.
    const int32_t sides[4][4] = {
        {x0, y0, x0, y1}, {x1, y1, x1, y0}, {x1, y0, x0, y0}, {x0, y1, x1, y1}};
    int32_t seen[4];
    int32_t seen_count = 0;
    int64_t sum = 0;
    for (const auto& s : sides) {
        int32_t t, e;
        if (!find_edge_towards(s[0], s[1], s[2], s[3], &t, &e)) continue;
        bool counted = false;
        // One triangle can hold two sides; adding its area twice could reach the target too early.
        for (int32_t i = 0; i < seen_count; ++i) counted |= seen[i] == t;
        if (counted) continue;
        seen[seen_count++] = t;
        mesh_triangles[t].kind = kind;
        sum += triangle_area2(t);
        if (sum == target) return;
    }
    // Three corners inside a convex rectangle put the whole triangle inside. A triangle straddling
    // a side is left alone, so the sides should already be mesh edges.
    for_each_triangle([&](int32_t t) {
        for (int32_t c = 0; c < 3; ++c)
            if (!corner_in_rect(corner_point(t, c), x0, y0, x1, y1)) return;
        mesh_triangles[t].kind = kind;
    });
}

// Covers the area greedily, with level[c] as the first uncovered row of column c. Each round
// starts at the lowest level, leftmost on a tie, widens along equal level and kind, then grows
// while whole rows repeat. Some level rises every round, so the loop ends.
bool build_mesh_from_kind_map(const uint8_t* map, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!map || x0 < 0 || y0 < 0 || x1 > kKindMapColumns || y1 > kKindMapRows || x0 >= x1 ||
        y0 >= y1)
        return false;
    if (!working_mesh().set_up && !init_triangulation()) return false;
    bool made = insert_rectangle(x0 * kKindMapScale, y0 * kKindMapScale, x1 * kKindMapScale,
                                 y1 * kKindMapScale, 0);
    int32_t level[kKindMapColumns];
    for (int32_t c = x0; c < x1; ++c) level[c] = y0;
    auto byte_at = [&](int32_t row, int32_t column) { return map[row * kKindMapColumns + column]; };
    // With four columns and the rows 0 6 6 0 and 0 6 6 6, column 0 goes first, then columns 1 and
    // 2 as one rectangle from (128, 0) to (384, 256), then column 3 in two pieces.
    for (;;) {
        int32_t first = -1;
        for (int32_t c = x0; c < x1; ++c)
            if (level[c] < y1 && (first < 0 || level[c] < level[first])) first = c;
        if (first < 0) break;
        const int32_t row = level[first];
        int32_t run_end = first;
        while (run_end + 1 < x1 && level[run_end + 1] == row) ++run_end;
        const uint8_t kind = byte_at(row, first);
        int32_t width = 1;
        while (first + width <= run_end && byte_at(row, first + width) == kind) ++width;
        int32_t height = 1;
        for (bool repeats = true; repeats && row + height < y1;) {
            for (int32_t c = first; c < first + width && repeats; ++c)
                repeats = byte_at(row + height, c) == kind;
            if (repeats) ++height;
        }
        for (int32_t c = first; c < first + width; ++c) level[c] = row + height;
        // The area already has kind 0, so zero patches only advance the levels. A byte of 255
        // makes the result false, but later rectangles still go in.
        if (kind != 0)
            made &= insert_rectangle(first * kKindMapScale, row * kKindMapScale,
                                     (first + width) * kKindMapScale,
                                     (row + height) * kKindMapScale, kind);
    }
    return made;
}

// Permits a flip only between triangles of one kind, across an edge open both ways, in a strictly
// convex quadrilateral. The new diagonal must be strictly shorter: a square's diagonals are equal,
// and accepting the tie would let legalise_triangulation flip them back and forth.
int32_t is_flip_shorter(int32_t t, int32_t e) {
    const MeshTriangle& a = mesh_triangles[t];
    const int32_t n = a.neighbour[e];
    if (n < 0) return 0;
    const int32_t k = neighbour_slot(n, t);
    if (k < 0) return 0;
    const MeshTriangle& b = mesh_triangles[n];
    if (a.kind != b.kind || !(a.edge_flags & (1 << e)) || !(b.edge_flags & (1 << k))) return 0;
    const MeshPoint& u = mesh_points[a.point[e]];
    const MeshPoint& v = mesh_points[a.point[next_corner(e)]];
    const MeshPoint& r = mesh_points[a.point[previous_corner(e)]];
    const MeshPoint& q = mesh_points[b.point[previous_corner(k)]];
    if (orientation(r.x, r.y, u.x, u.y, q.x, q.y) != -1 ||
        orientation(r.x, r.y, v.x, v.y, q.x, q.y) != 1)
        return 0;
    return squared_length(r, q) < squared_length(u, v);
}

void legalise_triangulation() {
    if (!mesh_has_arrays()) return;
    next_visit_stamp();
    // Each flip shortens the sum of the edges' squared lengths, so the passes end; the bound
    // only guards a damaged mesh.
    const int32_t pass_limit = 4 * working_mesh().triangle_capacity + 16;
    for (int32_t pass = 0; pass < pass_limit; ++pass) {
        bool flipped = false;
        for_each_triangle([&](int32_t t) {
            for (int32_t e = 0; e < 3; ++e) {
                if (!is_flip_shorter(t, e)) continue;
                flipped |= flip_edge(t, e) == 1;
                // The flip has changed t's corners and neighbours, so its other edges wait for the
                // next pass.
                break;
            }
        });
        if (!flipped) return;
    }
}

// Measures |dx| + |dy|, not straight length: a side spanning (64, 64) gives 128 and closes, while
// (100, 40) gives 140 and stays open. Each triangle clears only its own bit, and the top block is
// not visited.
void close_short_edges() {
    if (!mesh_has_arrays()) return;
    for (int32_t t = 0; t < working_mesh().next_new_triangle; ++t) {
        MeshTriangle& tri = mesh_triangles[t];
        if (!in_use(tri)) continue;
        for (int32_t e = 0; e < 3; ++e) {
            const MeshPoint& a = corner_point(t, e);
            const MeshPoint& b = corner_point(t, next_corner(e));
            if (std::llabs(int64_t(a.x) - b.x) + std::llabs(int64_t(a.y) - b.y) <= 128)
                tri.edge_flags &= uint8_t(~(1 << e));
        }
    }
}

// Only the table entry is copied. Its array address is shared, so changes made below to the
// current slot also show in the working copy.
void prepare_mesh_edges() {
    // The working copy is the live state of the current slot.
    if (current_triangulation >= 1 && current_triangulation < kTriangulationSlots)
        triangulations[current_triangulation] = triangulations[0];
    if (triangulations[1].set_up) prepare_people_edges(triangulations[1]);
    if (triangulations[2].set_up) prepare_vehicle_kinds(triangulations[2]);
}
