/*
 * Finds where a point lies in the working mesh by walking from triangle to triangle, starting at
 * the last hit. A step tests the point against the three edges of a triangle, then crosses one
 * edge or turns about a corner. The vertex and edge searches start from that walk and use the same
 * turn to choose among the triangles that meet at a vertex. The last hit is state kept in the
 * working mesh: a miss stores -1, so the next query scans the array instead of walking.
 */
#include "nav/mesh_locate.h"

#include "nav/mesh.h"

namespace {

constexpr int32_t kWalkBudget = 2000;
constexpr int32_t kReferenceX = 65792;
constexpr int32_t kReferenceY = 65792;

// Edge e runs from corner e to the next corner. A positive result puts the point beyond the edge,
// outside t; zero puts it on the edge's line.
int32_t side_of_edge(int32_t t, int32_t e, int32_t x, int32_t y) {
    const MeshPoint& a = corner_point(t, e);
    const MeshPoint& b = corner_point(t, next_corner(e));
    return orientation(to_world(a.x), to_world(a.y), to_world(b.x), to_world(b.y), x, y);
}

bool is_live_triangle(int32_t t) {
    return is_triangle_index(t) && mesh_triangles[t].kind != kTriangleFree;
}

int32_t scan_for_triangle(int32_t x, int32_t y) {
    for (int32_t t = 0; t < working_mesh().next_new_triangle; ++t)
        if (mesh_triangles[t].kind != kTriangleFree && point_in_triangle(t, x, y)) return t;
    return -1;
}

bool corner_is_point(int32_t t, int32_t c, int32_t x, int32_t y) {
    const MeshPoint& p = corner_point(t, c);
    return to_world(p.x) == x && to_world(p.y) == y;
}

// One step of the walk from t towards the point: the next triangle, t itself when the point
// is inside, or -1 when the walk cannot go on.
int32_t walk_step(int32_t t, int32_t x, int32_t y) {
    int32_t beyond[3];
    int32_t count = 0;
    for (int32_t e = 0; e < 3; ++e)
        if (side_of_edge(t, e, x, y) > 0) beyond[count++] = e;
    if (count == 0) return t;
    if (count == 1) return mesh_triangles[t].neighbour[beyond[0]];
    if (count == 3) return -1;
    // Two edges beyond: the point lies past the corner they share.
    int32_t corner = beyond[0] == 0 && beyond[1] == 2 ? 0 : beyond[1];
    // Edges 0 and 2 share corner 0. Edges 0 and 1 share corner 1, and edges 1 and 2 share corner
    // 2, which is beyond[1] both times.
    int32_t next = t;
    if (rotate_about_vertex(x, y, &next, &corner) < 0) return -1;
    return next;
}

}  // namespace

int32_t point_in_triangle(int32_t t, int32_t x, int32_t y) {
    for (int32_t e = 0; e < 3; ++e)
        if (side_of_edge(t, e, x, y) > 0) return 0;
    return 1;
}

int32_t locate_triangle(int32_t x, int32_t y) {
    Triangulation& w = working_mesh();
    if (!mesh_has_arrays()) return -1;
    int32_t t = w.last_found;
    if (!is_live_triangle(t)) {
        w.last_found = scan_for_triangle(x, y);
        return w.last_found;
    }
    // A walk that meets the border gives up at once: the point lies outside the mesh.
    for (int32_t budget = kWalkBudget;; --budget) {
        if (budget < 0) {
            t = -1;
            break;
        }
        const int32_t next = walk_step(t, x, y);
        if (next == t || next < 0) {
            t = next;
            break;
        }
        t = next;
    }
    // A neighbour entry that named t itself would end the walk as if the point were inside, so the
    // result is tested before it is remembered.
    if (t >= 0 && !point_in_triangle(t, x, y)) t = -1;
    w.last_found = t;
    return t;
}

int32_t rotate_about_vertex(int32_t x, int32_t y, int32_t* t, int32_t* corner) {
    if (!mesh_has_arrays() || !is_triangle_index(*t) || *corner < 0 || *corner > 2) return -1;
    int32_t cur = *t;
    int32_t c = *corner;
    const MeshPoint& v = corner_point(cur, c);
    const int32_t vx = to_world(v.x), vy = to_world(v.y);
    // The fan closes after as many steps as it has triangles; a point no wedge holds (the
    // vertex itself, or a broken fan) must not turn for ever.
    for (int32_t steps = 0; steps <= working_mesh().triangle_capacity; ++steps) {
        const MeshPoint& a = corner_point(cur, next_corner(c));
        const MeshPoint& b = corner_point(cur, previous_corner(c));
        // The wedge is half open: a point on the ray to the next corner belongs here, one on the
        // ray to the previous corner belongs to the adjoining triangle. A direction along a shared
        // edge thus has one owner, which find_edge_towards relies on.
        if (orientation(vx, vy, to_world(b.x), to_world(b.y), x, y) == 1 &&
            orientation(vx, vy, to_world(a.x), to_world(a.y), x, y) <= 0) {
            *t = cur;
            *corner = c;
            return next_corner(c);
        }
        const int32_t n = mesh_triangles[cur].neighbour[c];
        if (n < 0) return -1;
        const int32_t s = neighbour_slot(n, cur);
        if (s < 0) return -1;
        cur = n;
        // The neighbour runs along the shared edge the other way, so its edge s ends at the
        // vertex, which is the corner after s.
        c = next_corner(s);
        if (cur == *t) return -1;
    }
    return -1;
}

int32_t find_triangle(int32_t x, int32_t y) {
    int32_t t = locate_triangle(x, y);
    if (t < 0) return t;
    for (int32_t c = 0; c < 3; ++c) {
        if (!corner_is_point(t, c, x, y)) continue;
        int32_t corner = c;
        rotate_about_vertex(kReferenceX, kReferenceY, &t, &corner);
        return t;
    }
    for (int32_t e = 0; e < 3; ++e) {
        // The neighbour is chosen only when the reference point is strictly beyond the edge; on
        // the border that neighbour is -1.
        if (side_of_edge(t, e, x, y) == 0 && side_of_edge(t, e, kReferenceX, kReferenceY) == 1)
            return mesh_triangles[t].neighbour[e];
    }
    return t;
}

int32_t find_vertex(int32_t x, int32_t y, int32_t* t, int32_t* corner) {
    const int32_t wx = to_world(x), wy = to_world(y);
    const int32_t found = locate_triangle(wx, wy);
    if (found < 0) return 0;
    for (int32_t c = 0; c < 3; ++c) {
        if (!corner_is_point(found, c, wx, wy)) continue;
        *t = found;
        *corner = c;
        return 1;
    }
    return 0;
}

int32_t find_edge_towards(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* t, int32_t* e) {
    if (ax == bx && ay == by) return 0;
    int32_t tri, corner;
    if (!find_vertex(ax, ay, &tri, &corner)) return 0;
    if (rotate_about_vertex(to_world(bx), to_world(by), &tri, &corner) < 0) return 0;
    const MeshPoint& far = corner_point(tri, next_corner(corner));
    auto sign = [](int64_t v) { return (v > 0) - (v < 0); };
    // Only the edge leaving at corner can lie on the ray. Its far end may fall short of B: from
    // (10,10) towards (30,10), a far corner at (20,10) is accepted.
    if (orientation(ax, ay, bx, by, far.x, far.y) != 0) return 0;
    if (sign(int64_t(far.x) - ax) != sign(int64_t(bx) - ax)) return 0;
    if (sign(int64_t(far.y) - ay) != sign(int64_t(by) - ay)) return 0;
    *t = tri;
    *e = corner;
    return 1;
}
