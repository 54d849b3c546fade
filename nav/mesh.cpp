/*
 * Keeps the triangle meshes that routes are searched in: their slots, storage, free lists and
 * basic geometry. Slot 0 is the working copy of the selected slot, and triangulation_select stores
 * it back before loading another. A slot holds only counters and the addresses of its arrays, so
 * edits to triangles and points reach the arrays directly, while counters live in slot 0 until the
 * next switch. Ordinary triangles and points are handed out from the bottom, blocks at the top are
 * kept apart, and the two must not meet.
 */
#include "nav/mesh.h"

#include <cstring>
#include <initializer_list>

#include "nav/nav_hooks.h"
#include "platform/address_space.h"
#include "shell/memory_manager.h"

Triangulation triangulations[kTriangulationSlots];
// The slot that slot 0 was loaded from; -1 means none, and then a switch has nothing to store
// back.
int32_t current_triangulation = -1;
int32_t triangulations_initialised = 0;
MeshTriangle* mesh_triangles = nullptr;
MeshPoint* mesh_points = nullptr;

namespace {

bool is_slot_id(int32_t id) {
    return id >= 1 && id < kTriangulationSlots;
}

// Points get half as many entries as triangles. reset_triangulation needs four points, which a
// count of 8 is the first to give.
bool is_triangle_count(int32_t count) {
    return count >= 2 && count <= kMaxMeshTriangles;
}

bool attach_triangulation_arrays(int32_t id, int32_t count, uint32_t triangles_linear,
                                 uint32_t points_linear);

}  // namespace

void refresh_working_arrays() {
    const Triangulation& w = working_mesh();
    // Both pointers are cleared first and set together, so a failure never leaves one array
    // without the other.
    mesh_triangles = nullptr;
    mesh_points = nullptr;
    if (w.triangle_capacity <= 0 || w.point_capacity <= 0) return;
    auto* t = linear_range_to_ptr(w.triangles, size_t(w.triangle_capacity) * sizeof(MeshTriangle));
    auto* p = linear_range_to_ptr(w.points, size_t(w.point_capacity) * sizeof(MeshPoint));
    if (!t || !p) return;
    mesh_triangles = reinterpret_cast<MeshTriangle*>(t);
    mesh_points = reinterpret_cast<MeshPoint*>(p);
}

void triangulation_select(int32_t id) {
    // Loading the current slot again would overwrite the live counters in slot 0 with the older
    // ones stored in the slot.
    if (!is_slot_id(id) || id == current_triangulation) return;
    if (current_triangulation >= 0 && current_triangulation < kTriangulationSlots)
        triangulations[current_triangulation] = triangulations[0];
    triangulations[0] = triangulations[id];
    current_triangulation = id;
    refresh_working_arrays();
}

void clear_triangulations() {
    for (Triangulation& slot : triangulations) {
        slot = Triangulation{};
        // 0 is a valid index, so an empty list and an unknown triangle are marked by -1.
        slot.last_found = -1;
        slot.free_triangle_head = -1;
        slot.free_point_head = -1;
    }
    triangulations_initialised = 1;
    refresh_working_arrays();
}

namespace {

bool attach_triangulation_arrays(int32_t id, int32_t count, uint32_t triangles_linear,
                                 uint32_t points_linear) {
    if (id < 0 || id >= kTriangulationSlots || !is_triangle_count(count)) return false;
    const int32_t point_count = count / 2;
    uint8_t* t = linear_range_to_ptr(triangles_linear, size_t(count) * sizeof(MeshTriangle));
    uint8_t* p = linear_range_to_ptr(points_linear, size_t(point_count) * sizeof(MeshPoint));
    // Both ranges are checked before anything is written, so a refusal leaves the slot as it was.
    if (!t || !p) return false;
    // This has to come before the slot is filled, since clearing wipes every slot.
    if (!triangulations_initialised) clear_triangulations();
    std::memset(t, 0, size_t(count) * sizeof(MeshTriangle));
    std::memset(p, 0, size_t(point_count) * sizeof(MeshPoint));
    Triangulation& slot = triangulations[id];
    slot.in_use = 1;
    slot.triangle_capacity = count;
    slot.top_triangle_base = count;
    slot.point_capacity = point_count;
    slot.top_point_base = point_count;
    slot.triangles = triangles_linear;
    slot.points = points_linear;
    // The working copy is the live state of the current slot.
    if (id == current_triangulation) triangulations[0] = slot;
    if (id == 0 || id == current_triangulation) refresh_working_arrays();
    return true;
}

}  // namespace

bool allocate_triangulation(int32_t id, int32_t count) {
    if (!is_slot_id(id) || !is_triangle_count(count)) return false;
    void* t = allocate_memory(uint32_t(count) * sizeof(MeshTriangle));
    void* p = allocate_memory(uint32_t(count / 2) * sizeof(MeshPoint));
    const uint32_t t_linear = ptr_to_linear(t);
    const uint32_t p_linear = ptr_to_linear(p);
    // The array words must name memory of the emulated machine.
    if (!t_linear || !p_linear) {
        // The two arrays are of use only as a pair, so whichever was obtained is given back.
        if (t) free_memory(t);
        if (p) free_memory(p);
        return false;
    }
    return attach_triangulation_arrays(id, count, t_linear, p_linear);
}

bool reset_triangulation(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Triangulation& w = working_mesh();
    // All refusals come before the first write, so a failed reset leaves the old mesh intact.
    if (!mesh_has_arrays() || w.triangle_capacity < 2 || w.point_capacity < 4) return false;
    for (int32_t v : {x0, y0, x1, y1})
        if (v <= -kMeshCoordinateLimit || v >= kMeshCoordinateLimit) return false;
    for (int32_t t = 0; t < w.triangle_capacity; ++t) {
        MeshTriangle& tri = mesh_triangles[t];
        tri.kind = kTriangleFree;
        tri.neighbour[0] = tri.neighbour[1] = tri.neighbour[2] = -1;
        tri.link = -1;
        tri.edge_flags = 0;
    }
    for (int32_t p = 0; p < w.point_capacity; ++p) mesh_points[p].y = kFreePointY;
    // The entries marked free above are not chained: the lists start empty, and unused entries are
    // handed out by the next_new counters instead.
    w.free_triangle_head = -1;
    w.free_point_head = -1;
    w.set_up = 1;
    mesh_points[0] = {x0, y0};
    mesh_points[1] = {x1, y0};
    mesh_points[2] = {x1, y1};
    mesh_points[3] = {x0, y1};
    w.next_new_point = 4;
    w.points_in_use = 4;
    // The square is cut along the diagonal from point 3 to point 1. Neighbour i lies across the
    // edge from corner i to the next corner, so each triangle names the other in slot 0 and has
    // the border, -1, on its other two edges.
    mesh_triangles[0] = {{3, 1, 0}, {1, -1, -1}, -1, 0, kEdgeOpenMask};
    mesh_triangles[1] = {{1, 3, 2}, {0, -1, -1}, -1, 0, kEdgeOpenMask};
    w.next_new_triangle = 2;
    w.triangles_in_use = 2;
    return true;
}

void reset_top_blocks() {
    Triangulation& w = working_mesh();
    w.top_triangle_base = w.triangle_capacity;
    w.top_point_base = w.point_capacity;
}

// Top points are taken downwards: with a capacity of 100 the first is 99, then 98. It fails once
// the base meets the points handed out from below. These points are not counted in points_in_use.
int32_t allocate_top_point() {
    Triangulation& w = working_mesh();
    if (w.top_point_base <= w.next_new_point) return -1;
    return --w.top_point_base;
}

bool init_triangulation() {
    reset_top_blocks();
    const bool done = reset_triangulation(kStandardSquareLow, kStandardSquareLow,
                                          kStandardSquareHigh, kStandardSquareHigh);
    // The remembered triangle belonged to the previous mesh and must not be used as a hint in the
    // new one.
    working_mesh().last_found = -1;
    return done;
}

// Adds the unused middle part to the free list, and follows the list only until the demand is met.
// With 3 unused triangles and 5 wanted it follows at most two links. Nothing is reserved by
// asking.
bool mesh_has_room(int32_t triangles, int32_t points) {
    const Triangulation& w = working_mesh();
    if (!mesh_has_arrays()) return false;
    int32_t free_triangles = w.top_triangle_base - w.next_new_triangle;
    for (int32_t t = w.free_triangle_head; t >= 0 && free_triangles < triangles;
         t = mesh_triangles[t].neighbour[0])
        ++free_triangles;
    int32_t free_points = w.top_point_base - w.next_new_point;
    for (int32_t p = w.free_point_head; p >= 0 && free_points < points; p = mesh_points[p].x)
        ++free_points;
    return free_triangles >= triangles && free_points >= points;
}

// Reuses freed triangles before touching new ones. Only the kind is reset, so corners, neighbours,
// link and edge flags hold old values until the caller fills them.
int32_t allocate_mesh_triangle() {
    Triangulation& w = working_mesh();
    if (!mesh_has_arrays()) return -1;
    int32_t t = w.free_triangle_head;
    if (t >= 0) {
        w.free_triangle_head = mesh_triangles[t].neighbour[0];
    } else {
        if (w.next_new_triangle >= w.top_triangle_base) return -1;
        t = w.next_new_triangle++;
    }
    mesh_triangles[t].kind = 0;
    ++w.triangles_in_use;
    return t;
}

void free_mesh_triangle(int32_t t) {
    Triangulation& w = working_mesh();
    if (!mesh_has_arrays() || !is_triangle_index(t)) return;
    mesh_triangles[t].kind = kTriangleFree;
    // A free triangle's first neighbour serves as the link to the next free one, so the neighbours
    // are lost as soon as it is freed.
    mesh_triangles[t].neighbour[0] = static_cast<int16_t>(w.free_triangle_head);
    w.free_triangle_head = t;
    --w.triangles_in_use;
}

int32_t allocate_mesh_point() {
    Triangulation& w = working_mesh();
    if (!mesh_has_arrays()) return -1;
    int32_t p = w.free_point_head;
    if (p >= 0) {
        w.free_point_head = mesh_points[p].x;
    } else {
        if (w.next_new_point >= w.top_point_base) return -1;
        p = w.next_new_point++;
    }
    mesh_points[p].y = 0;
    ++w.points_in_use;
    return p;
}

// In a free point y is the mark and x the link to the next free point. The point must be in use:
// freeing the same one twice in a row would link it to itself.
void free_mesh_point(int32_t p) {
    Triangulation& w = working_mesh();
    if (!mesh_has_arrays() || p < 0 || p >= w.point_capacity) return;
    mesh_points[p].y = kFreePointY;
    mesh_points[p].x = w.free_point_head;
    w.free_point_head = p;
    --w.points_in_use;
}

int32_t orientation(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    // World-unit differences reach 2^32, so the products need more than 64 bits.
    const __int128 v = __int128(bx - ax) * (py - by) - __int128(by - ay) * (px - bx);
    return (v > 0) - (v < 0);
}

int32_t neighbour_slot(int32_t t, int32_t n) {
    const MeshTriangle& tri = mesh_triangles[t];
    for (int32_t i = 0; i < 3; ++i)
        if (tri.neighbour[i] == n) return i;
    return -1;
}

// Gives the edge through which a leads into b, in world units, with the edge's far corner first;
// route_to_path takes that one as the left end. A negative b is refused because it would match a
// border edge. On -42 the outputs are untouched.
int32_t edge_points1(int32_t a, int32_t b, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    if (!mesh_has_arrays() || !is_triangle_index(a) || b < 0) return -42;
    const MeshTriangle& tri = mesh_triangles[a];
    for (int32_t i = 0; i < 3; ++i) {
        // Triangles may also be joined by a link instead of a shared edge, and a flag bit then
        // tells which of the three edges is the way through.
        const bool through_link = tri.link == b && (tri.edge_flags & (kEdgeLinkPortal0 << i));
        if (tri.neighbour[i] != b && !through_link) continue;
        const MeshPoint& first = corner_point(a, next_corner(i));
        const MeshPoint& second = corner_point(a, i);
        *x1 = to_world(first.x);
        *y1 = to_world(first.y);
        *x2 = to_world(second.x);
        *y2 = to_world(second.y);
        return 0;
    }
    return -42;
}

// Returns twice the area, which avoids a fraction: (0, 0), (4, 0), (0, 3) gives 12. The sign is
// dropped, so the corner order does not matter.
int64_t triangle_area2(int32_t t) {
    const MeshPoint& a = corner_point(t, 0);
    const MeshPoint& b = corner_point(t, 1);
    const MeshPoint& c = corner_point(t, 2);
    const int64_t v = int64_t(b.x - a.x) * (c.y - b.y) - int64_t(b.y - a.y) * (c.x - b.x);
    return v < 0 ? -v : v;
}

void block_triangle(int32_t t) {
    const Triangulation& w = working_mesh();
    if (current_triangulation != 1 || !mesh_has_arrays()) return;
    // Only triangles of the top block can be blocked; any other index is ignored.
    if (t < w.top_triangle_base || t >= w.triangle_capacity) return;
    mesh_triangles[t].kind |= kKindImpassable;
}

void open_edges_in_rect(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    const Triangulation& w = working_mesh();
    if (!mesh_has_arrays()) return;
    // The rectangle includes its last row and column, each 256 mesh units wide: x0 = x1 = 2 covers
    // 512 to 768. Points on the rim count as inside.
    const int64_t left = int64_t(x0) * 256, right = (int64_t(x1) + 1) * 256;
    const int64_t top = int64_t(z0) * 256, bottom = (int64_t(z1) + 1) * 256;
    auto inside = [&](const MeshPoint& p) {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    };
    for (int32_t t = 0; t < w.next_new_triangle; ++t) {
        MeshTriangle& tri = mesh_triangles[t];
        if (tri.kind & kKindImpassable) continue;
        for (int32_t e = 0; e < 3; ++e) {
            if (tri.edge_flags & (1 << e)) continue;
            const MeshPoint& a = corner_point(t, e);
            const MeshPoint& b = corner_point(t, next_corner(e));
            if (!inside(a) || !inside(b)) continue;
            const int32_t n = tri.neighbour[e];
            // A border edge has nobody to open towards.
            if (n < 0) continue;
            MeshTriangle& other = mesh_triangles[n];
            if (other.kind & kKindImpassable) continue;
            if (!nav_hooks.check_col_vect_clear(a.x, a.y, b.x, b.y)) continue;
            tri.edge_flags |= uint8_t(1 << e);
            // The shared edge is opened from both sides, so when the loop reaches the neighbour it
            // finds the flag set and does not test the edge again.
            const int32_t k = neighbour_slot(n, t);
            if (k >= 0) other.edge_flags |= uint8_t(1 << k);
        }
    }
}

// Only the kind of the triangle being entered decides here and in the two variants below; they
// differ in the barrier bits they look at.
int32_t is_triangle_enterable(uint8_t, uint8_t kind_entered) {
    return (kind_entered & kKindImpassable) == 0;
}

int32_t is_triangle_enterable_flying(uint8_t, uint8_t kind_entered) {
    return (kind_entered & kKindFlyingBarrier) == 0;
}

int32_t is_triangle_enterable_offroad(uint8_t, uint8_t kind_entered) {
    return (kind_entered & kKindOffroadBarrier) == 0;
}
