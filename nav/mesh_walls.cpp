/*
 * Forces segments into the working mesh as edges and sets passability bits on them. A wall first
 * gets both ends inserted as vertices; a walk between them then collects vertices on the way and
 * splits the boundary edges it crosses. The pieces of that chain are made into edges by flipping
 * diagonals, looked up again and marked on both sides. Vertices are carried by coordinates rather
 * than by triangle and corner, because flips and splits change which triangles hold them. Corners
 * are compared in map units, while turns about a vertex take world units.
 */
#include "nav/mesh_walls.h"

#include <utility>

#include "nav/mesh.h"
#include "nav/mesh_edit.h"
#include "nav/mesh_locate.h"

namespace {

struct Vertex {
    int32_t x, y;
    bool operator==(const Vertex&) const = default;
};

struct Segment {
    Vertex a, c;
};

// A segment met by a vertex leaves the stack and two take its place, so the depth grows by one for
// each such split.
constexpr int32_t kPendingSegments = 256;

Vertex vertex_of(int32_t t, int32_t c) {
    const MeshPoint& p = corner_point(t, c);
    return {p.x, p.y};
}

int32_t orient(const Vertex& a, const Vertex& b, const Vertex& p) {
    return orientation(a.x, a.y, b.x, b.y, p.x, p.y);
}

// Bound on the steps of any walk through the mesh: it never visits more triangles than
// the mesh has.
int32_t walk_limit() {
    return working_mesh().triangle_capacity + 1;
}

enum class EdgeStep { kDone, kFailed, kThroughVertex };

// One attempt at the edge from A to C; a vertex found on the segment is handed back so the
// edge can be made in two parts.
EdgeStep constrain_segment(const Segment& s, Vertex& through) {
    const Vertex& a = s.a;
    const Vertex& c = s.c;
    uint32_t flips_before = mesh_flip_count;
    // Every restart follows a change of the mesh; one that changed nothing would repeat.
    for (int32_t restart = 0; restart < walk_limit(); ++restart) {
        int32_t t, corner, tc, cc;
        if (!find_vertex(a.x, a.y, &t, &corner) || !find_vertex(c.x, c.y, &tc, &cc))
            return EdgeStep::kFailed;
        if (rotate_about_vertex(to_world(c.x), to_world(c.y), &t, &corner) < 0)
            return EdgeStep::kFailed;
        const Vertex w = vertex_of(t, next_corner(corner));
        if (w == c || vertex_of(t, previous_corner(corner)) == c) return EdgeStep::kDone;
        // The wedge includes the ray through w but not the one through its other corner, so only w
        // can lie on the segment here. Past this test w is on the positive side of the line from A
        // to C and the other corner on the negative side.
        if (orient(a, c, w) == 0) {
            through = w;
            return EdgeStep::kThroughVertex;
        }
        // chain follows the outline of the crossed triangles on the positive side. Its edge
        // chain_corner starts at the newest outline vertex and ends at the one before it, at first
        // w and A.
        int32_t chain = mesh_triangles[t].neighbour[corner];
        if (chain < 0) return EdgeStep::kFailed;
        int32_t chain_corner = neighbour_slot(chain, t);
        if (chain_corner < 0) return EdgeStep::kFailed;
        int32_t cur = t, crossed = next_corner(corner);
        bool restart_walk = false;
        for (int32_t step = 0; step < walk_limit() && !restart_walk; ++step) {
            const int32_t m = mesh_triangles[cur].neighbour[crossed];
            if (m < 0) return EdgeStep::kFailed;
            const int32_t k = neighbour_slot(m, cur);
            if (k < 0) return EdgeStep::kFailed;
            const Vertex q = vertex_of(m, previous_corner(k));
            const int32_t side = orient(a, c, q);
            // A new corner on the negative side leaves the positive outline as it was, so chain
            // stays and only the crossing moves on.
            if (side == -1) {
                cur = m, crossed = next_corner(k);
                continue;
            }
            if (side == 0 && !(q == c)) {
                through = q;
                return EdgeStep::kThroughVertex;
            }
            const int32_t r = mesh_triangles[m].neighbour[next_corner(k)];
            if (r < 0) return EdgeStep::kFailed;
            const int32_t j = neighbour_slot(r, m);
            if (j < 0) return EdgeStep::kFailed;
            const Vertex y = vertex_of(chain, chain_corner);
            const Vertex z = vertex_of(chain, next_corner(chain_corner));
            // When z, y and q follow the mesh's winding, y bulges away from the segment and can be
            // cut off: the edges leaving y are flipped until r lies across one of them. The
            // triangles walked so far may have changed, so the walk starts again from A.
            if (orient(z, y, q) == -1) {
                flip_until_adjacent(chain, chain_corner, r);
                restart_walk = true;
                break;
            }
            chain = r, chain_corner = j;
            cur = m, crossed = previous_corner(k);
            if (q == c) restart_walk = true;
        }
        if (!restart_walk) return EdgeStep::kFailed;
        // Reaching C without a flip also sets restart_walk; the unchanged count then ends the
        // attempt.
        if (mesh_flip_count == flips_before) return EdgeStep::kFailed;
        flips_before = mesh_flip_count;
    }
    return EdgeStep::kFailed;
}

// One pass of flip_until_adjacent; reports whether it flipped and whether it moved on.
int32_t flip_pass(int32_t t, int32_t a, int32_t b, bool& flipped, bool& moved) {
    flipped = moved = false;
    int32_t cur = mesh_triangles[t].neighbour[a];
    if (cur < 0) return 0;
    int32_t slot = neighbour_slot(cur, t);
    if (slot < 0) return 0;
    int32_t leaving = next_corner(slot);  // the vertex sits at corner slot + 1
    for (int32_t step = 0; step < 2 * walk_limit(); ++step) {
        const int32_t across = mesh_triangles[cur].neighbour[leaving];
        if (across == b) return 1;
        // After a flip cur and leaving stay as they are, so the next round looks at what now lies
        // across the same edge slot. A refused flip moves on to the next triangle around the
        // vertex.
        if (flip_edge(cur, leaving)) {
            flipped = true;
            continue;
        }
        if (across < 0 || across == t) return 0;
        const int32_t s = neighbour_slot(across, cur);
        if (s < 0) return 0;
        moved = true;
        cur = across;
        leaving = next_corner(s);
    }
    return 0;
}

int64_t squared_distance(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// The next point of a wall's chain after v on its way to c: a vertex on the segment, or
// where the segment crosses a boundary of the mesh. -1 when the walk cannot go on.
int32_t next_chain_point(const Vertex& v, const Vertex& c) {
    int32_t t, corner;
    if (!find_vertex(v.x, v.y, &t, &corner)) return -1;
    if (rotate_about_vertex(to_world(c.x), to_world(c.y), &t, &corner) < 0) return -1;
    for (int32_t k : {next_corner(corner), previous_corner(corner)})
        if (orient(v, c, vertex_of(t, k)) == 0) return mesh_triangles[t].point[k];
    int32_t cur = t, crossed = next_corner(corner);
    for (int32_t step = 0; step < walk_limit(); ++step) {
        const int32_t m = mesh_triangles[cur].neighbour[crossed];
        if (m < 0) return -1;
        const int32_t k = neighbour_slot(m, cur);
        if (k < 0) return -1;
        const MeshTriangle& here = mesh_triangles[cur];
        const MeshTriangle& there = mesh_triangles[m];
        // An edge counts as a boundary when the triangle kinds differ or its bit is clear on
        // either side. With equal kinds and both bits set, the walk crosses it without a split.
        const bool boundary = here.kind != there.kind || !(here.edge_flags & (1 << crossed)) ||
                              !(there.edge_flags & (1 << k));
        if (boundary) {
            const Vertex e0 = vertex_of(cur, crossed), e1 = vertex_of(cur, next_corner(crossed));
            int32_t x, y;
            line_crossing_point(v.x, v.y, c.x, c.y, e0.x, e0.y, e1.x, e1.y, &x, &y);
            // Adding 128 rounds to the nearest map unit: 2688, which is 10.5 units, gives 11, and
            // 2687 gives 10. A crossing that rounds to an end of the edge reuses that vertex.
            const Vertex rounded = {(x + 128) >> 8, (y + 128) >> 8};
            if (rounded == e0) return here.point[crossed];
            if (rounded == e1) return here.point[next_corner(crossed)];
            return split_edge_at_crossing(cur, crossed, x, y);
        }
        const Vertex q = vertex_of(m, previous_corner(k));
        const int32_t side = orient(v, c, q);
        if (side == 0) return there.point[previous_corner(k)];
        // Edge k of m starts at the corner compared here. If q is on that corner's side, the
        // segment leaves between the edge's other end and q, which is the edge after k.
        const bool same_as_first = side == orient(v, c, vertex_of(m, k));
        cur = m;
        crossed = same_as_first ? next_corner(k) : previous_corner(k);
    }
    return -1;
}

void set_edge_bit(MeshTriangle& tri, int32_t e, int32_t on) {
    tri.edge_flags = on ? uint8_t(tri.edge_flags | (1 << e)) : uint8_t(tri.edge_flags & ~(1 << e));
}

}  // namespace

int32_t insert_constrained_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!mesh_has_arrays()) return 0;
    Segment pending[kPendingSegments];
    int32_t count = 0;
    pending[count++] = {{x1, y1}, {x2, y2}};
    bool made = true;
    while (count > 0) {
        const Segment s = pending[--count];
        if (s.a == s.c) continue;
        Vertex through;
        const EdgeStep step = constrain_segment(s, through);
        if (step == EdgeStep::kFailed) {
            // The remaining pieces are still tried, so a call that returns 0 may have changed the
            // mesh.
            made = false;
        } else if (step == EdgeStep::kThroughVertex) {
            if (count + 2 > kPendingSegments) return 0;
            // A to the vertex first, then the vertex to C.
            pending[count++] = {s.c, through};
            pending[count++] = {s.a, through};
        }
    }
    return made ? 1 : 0;
}

int32_t flip_until_adjacent(int32_t t, int32_t a, int32_t b) {
    if (!mesh_has_arrays() || !is_triangle_index(t) || a < 0 || a > 2) return 0;
    for (int32_t pass = 0; pass < walk_limit(); ++pass) {
        bool flipped, moved;
        if (flip_pass(t, a, b, flipped, moved)) return 1;
        // Another pass can help only when a flip changed the fan and some edge was passed over,
        // since that edge may be flippable now.
        if (!flipped || !moved) return 0;
    }
    return 0;
}

void line_crossing_point(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                         int32_t dx, int32_t dy, int32_t* x, int32_t* y) {
    // Ordering the ends by x gives a line that is not vertical the same truncated result in either
    // direction.
    if (ax > bx) std::swap(ax, bx), std::swap(ay, by);
    if (cx > dx) std::swap(cx, dx), std::swap(cy, dy);
    const int64_t dx1 = int64_t(bx) - ax, dy1 = int64_t(by) - ay;
    const int64_t dx2 = int64_t(dx) - cx, dy2 = int64_t(dy) - cy;
    // The cross product of the two directions is zero for parallel lines, which have no single
    // crossing; the first line's start, after the ordering, is returned for them.
    const int64_t w = dx2 * dy1 - dy2 * dx1;
    if (w == 0) {
        *x = ax * 256;
        *y = ay * 256;
        return;
    }
    // u / w is the fraction of the way from a to b. For (0,0) to (10,10) and (0,10) to (10,0), w
    // is 200 and u is 100, so x and y are 1280, or 5 map units. Nothing limits the result to the
    // segments themselves.
    const int64_t u = dx2 * (int64_t(cy) - ay) - (int64_t(cx) - ax) * dy2;
    *x = static_cast<int32_t>(int64_t(ax) * 256 + (dx1 * 256 * u) / w);
    *y = static_cast<int32_t>(int64_t(ay) * 256 + (dy1 * 256 * u) / w);
}

int32_t classify_point_in_quad(int32_t t, int32_t e, int32_t x, int32_t y) {
    const int32_t u = mesh_triangles[t].neighbour[e];
    if (u < 0) return -2;
    const int32_t k = neighbour_slot(u, t);
    if (k < 0) return -2;
    // Round the quadrilateral in the mesh's winding: the far corner of t, its edge's start,
    // the far corner of the neighbour, the edge's end.
    const Vertex corners[4] = {vertex_of(t, next_corner(e)), vertex_of(t, previous_corner(e)),
                               vertex_of(t, e), vertex_of(u, previous_corner(k))};
    const Vertex p = {x, y};
    for (int32_t i = 0; i < 4; ++i)
        if (corners[i] == p) return i;
    int32_t on_side = -1;
    for (int32_t i = 0; i < 4; ++i) {
        // Side i runs from corner i to the next, with 3 wrapping to 0, so a point on side 2 gives
        // 6. A positive result for one side is enough to reject the point.
        const int32_t s = orient(corners[i], corners[(i + 1) & 3], p);
        if (s > 0) return -2;
        if (s == 0 && on_side < 0) on_side = i;
    }
    return on_side < 0 ? -1 : 4 + on_side;
}

int32_t split_edge_at_crossing(int32_t t, int32_t e, int32_t x, int32_t y) {
    // The shift drops the fraction, so the point can sit slightly off the edge; it is used only
    // when strictly inside the quadrilateral. Otherwise an end is taken, the first one on a tie.
    const int32_t px = x >> 8, py = y >> 8;
    if (classify_point_in_quad(t, e, px, py) == -1) return split_edge(t, e, px, py);
    const Vertex first = vertex_of(t, e), second = vertex_of(t, next_corner(e));
    const bool nearer_first =
        squared_distance(px, py, first.x, first.y) <= squared_distance(px, py, second.x, second.y);
    return mesh_triangles[t].point[nearer_first ? e : next_corner(e)];
}

int32_t insert_wall_segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t side_a,
                            int32_t side_b) {
    // Both ends stay in the mesh even when the call then returns 0, as do boundary splits made
    // before a later failure.
    if (insert_point(x1, y1) < 0 || insert_point(x2, y2) < 0) return 0;
    const Vertex a = {x1, y1}, c = {x2, y2};
    if (a == c) return 0;
    Vertex chain[kWallChainPoints];
    int32_t n = 0;
    chain[n++] = a;
    for (Vertex v = a; !(v == c);) {
        const int32_t p = next_chain_point(v, c);
        if (p < 0 || n == kWallChainPoints) return 0;
        const Vertex next = {mesh_points[p].x, mesh_points[p].y};
        // A crossing snapped back to v would make the loop repeat without progress.
        if (next == v) return 0;
        chain[n++] = next;
        v = next;
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        const Vertex& p = chain[i];
        const Vertex& q = chain[i + 1];
        insert_constrained_edge(p.x, p.y, q.x, q.y);
        int32_t t, e;
        // A piece the flips could not make stays without its flags.
        if (!find_edge_towards(p.x, p.y, q.x, q.y, &t, &e)) continue;
        // t holds the edge in the direction from p to q, which makes it the negative side; the
        // neighbour holds the same edge reversed.
        set_edge_bit(mesh_triangles[t], e, side_a);
        const int32_t n_across = mesh_triangles[t].neighbour[e];
        if (n_across < 0) continue;
        const int32_t k = neighbour_slot(n_across, t);
        if (k >= 0) set_edge_bit(mesh_triangles[n_across], k, side_b);
    }
    return n - 1;
}
