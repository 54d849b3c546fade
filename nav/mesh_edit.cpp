/*
 * Edits the working copy in place, inserting points by splitting a triangle or an edge and
 * flipping shared edges. Edge i runs from corner i to the next corner and owns neighbour i and
 * crossing bit i, so these must move together. Neighbour entries are mutual: when an outer edge
 * passes to another triangle, the one beyond is repointed. Splits check for room before
 * allocating, so a refused split changes nothing.
 */
#include "nav/mesh_edit.h"

#include "nav/mesh.h"
#include "nav/mesh_locate.h"

uint32_t mesh_flip_count = 0;

namespace {

int32_t new_point(int32_t x, int32_t y) {
    const int32_t p = allocate_mesh_point();
    if (p >= 0) mesh_points[p] = {x, y};
    return p;
}

void repoint_neighbour(int32_t n, int32_t from, int32_t to) {
    if (n < 0) return;
    const int32_t k = neighbour_slot(n, from);
    if (k >= 0) mesh_triangles[n].neighbour[k] = static_cast<int16_t>(to);
}

uint8_t edge_bit(int32_t e) {
    return uint8_t(1 << e);
}

// The triangle that keeps the extra link is the one holding the edge it leads across.
void keep_link_if(MeshTriangle& tri, bool keeps) {
    if (keeps) return;
    // The mask drops the link-open and portal bits together, so no flag outlives the link.
    tri.link = -1;
    tri.edge_flags &= kEdgeOpenMask;
}

// Splits s at new point p on its edge j into s and a new triangle; returns the new one.
int32_t split_half(int32_t s, int32_t j, int32_t p) {
    const int32_t r = allocate_mesh_triangle();
    MeshTriangle& ts = mesh_triangles[s];
    MeshTriangle& tr = mesh_triangles[r];
    // The copy hands r the kind and the outer edge at j1. With j = 0, corners (A, B, C) become (A,
    // p, C) in s and (p, B, C) in r.
    tr = ts;
    const int32_t j1 = next_corner(j), j2 = previous_corner(j);
    const int32_t beyond = ts.neighbour[j1];
    ts.point[j1] = static_cast<uint16_t>(p);
    tr.point[j] = static_cast<uint16_t>(p);
    ts.neighbour[j1] = static_cast<int16_t>(r);
    ts.edge_flags |= edge_bit(j1);
    tr.neighbour[j2] = static_cast<int16_t>(s);
    tr.edge_flags |= edge_bit(j2);
    repoint_neighbour(beyond, s, r);
    return r;
}

}  // namespace

// Corners (0, 1, 2) become t = (0, 1, p), a = (p, 1, 2) and b = (0, p, 2), so old edges 0, 1 and 2
// go to t, a and b, each keeping its position.
int32_t split_triangle(int32_t t, int32_t x, int32_t y) {
    if (!is_triangle_index(t) || !mesh_has_room(2, 1)) return -1;
    const int32_t a = allocate_mesh_triangle();
    const int32_t b = allocate_mesh_triangle();
    const int32_t p = new_point(x, y);
    const MeshTriangle old = mesh_triangles[t];
    const uint16_t pp = static_cast<uint16_t>(p);
    const int16_t n1 = old.neighbour[1], n2 = old.neighbour[2];
    const int16_t ta = static_cast<int16_t>(a), tb = static_cast<int16_t>(b);
    const int16_t tt = static_cast<int16_t>(t);
    const uint8_t f = old.edge_flags;
    MeshTriangle& st = mesh_triangles[t];
    MeshTriangle& sa = mesh_triangles[a];
    MeshTriangle& sb = mesh_triangles[b];
    st = sa = sb = old;
    st.point[2] = pp;
    st.neighbour[1] = ta, st.neighbour[2] = tb;
    // This mask and the two below open the inner edges; the bit left out is the outer edge's and
    // keeps its old value.
    st.edge_flags |= 0x06;
    sa.point[0] = pp;
    sa.neighbour[0] = tt, sa.neighbour[1] = n1, sa.neighbour[2] = tb;
    sa.edge_flags |= 0x05;
    sb.point[1] = pp;
    sb.neighbour[0] = tt, sb.neighbour[1] = ta, sb.neighbour[2] = n2;
    sb.edge_flags |= 0x03;
    // Portal bit i picks the third that received old edge i; without an open link all three drop
    // it.
    const bool link = f & kEdgeLinkOpen;
    keep_link_if(st, link && (f & (kEdgeLinkPortal0 << 0)));
    keep_link_if(sa, link && (f & (kEdgeLinkPortal0 << 1)));
    keep_link_if(sb, link && (f & (kEdgeLinkPortal0 << 2)));
    repoint_neighbour(n1, t, a);
    repoint_neighbour(n2, t, b);
    return p;
}

int32_t split_edge(int32_t t, int32_t e, int32_t x, int32_t y) {
    if (!is_triangle_index(t) || e < 0 || e > 2) return -1;
    const int32_t u = mesh_triangles[t].neighbour[e];
    // Border edges are never split: points go strictly inside the outer square.
    if (u < 0) return -1;
    const int32_t k = neighbour_slot(u, t);
    if (k < 0 || !mesh_has_room(2, 1)) return -1;
    const int32_t p = new_point(x, y);
    const int32_t h = split_half(t, e, p);
    const int32_t l = split_half(u, k, p);
    // The two triangles run along the edge in opposite directions, so each old half faces the
    // other side's new half. The new halves copied the right neighbour already.
    mesh_triangles[t].neighbour[e] = static_cast<int16_t>(l);
    mesh_triangles[u].neighbour[k] = static_cast<int16_t>(h);
    return p;
}

int32_t insert_point(int32_t x, int32_t y) {
    if (!mesh_has_arrays()) return -1;
    const int32_t t = locate_triangle(to_world(x), to_world(y));
    if (t < 0) return -1;
    // Corners are tested before edges, since a corner also lies on two edge lines and splitting
    // there would make a flat triangle.
    for (int32_t c = 0; c < 3; ++c) {
        const MeshPoint& p = corner_point(t, c);
        if (p.x == x && p.y == y) return mesh_triangles[t].point[c];
    }
    for (int32_t e = 0; e < 3; ++e) {
        const MeshPoint& a = corner_point(t, e);
        const MeshPoint& b = corner_point(t, next_corner(e));
        if (orientation(a.x, a.y, b.x, b.y, x, y) == 0) return split_edge(t, e, x, y);
    }
    return split_triangle(t, x, y);
}

// Replaces diagonal u-v by r-q under the same two indices: t becomes (u, q, r) and n becomes (v,
// r, q). Unless u and v lie strictly on opposite sides of r-q, a triangle would turn out flat or
// reversed, so the flip is refused.
int32_t flip_edge(int32_t t, int32_t e) {
    if (!mesh_has_arrays() || !is_triangle_index(t) || e < 0 || e > 2) return 0;
    const int32_t n = mesh_triangles[t].neighbour[e];
    if (n < 0) return 0;
    const int32_t k = neighbour_slot(n, t);
    if (k < 0) return 0;
    MeshTriangle& a = mesh_triangles[t];
    MeshTriangle& b = mesh_triangles[n];
    const int32_t e1 = next_corner(e), k1 = next_corner(k), k2 = previous_corner(k);
    const MeshPoint& u = mesh_points[a.point[e]];
    const MeshPoint& v = mesh_points[a.point[e1]];
    const MeshPoint& r = mesh_points[a.point[previous_corner(e)]];
    const MeshPoint& q = mesh_points[b.point[k2]];
    if (orientation(r.x, r.y, q.x, q.y, u.x, u.y) != 1 ||
        orientation(r.x, r.y, q.x, q.y, v.x, v.y) != -1)
        return 0;
    // All moving values are read before the first write, because the writes reuse their places:
    // a.neighbour[e1] holds across_vr and then receives n.
    const uint16_t corner_q = b.point[k2], corner_r = a.point[previous_corner(e)];
    const int16_t across_uq = b.neighbour[k1], across_vr = a.neighbour[e1];
    const bool bit_uq = b.edge_flags & edge_bit(k1), bit_vr = a.edge_flags & edge_bit(e1);
    const bool bit_t_diagonal = a.edge_flags & edge_bit(e);
    const bool bit_n_diagonal = b.edge_flags & edge_bit(k);
    a.point[e1] = corner_q;
    b.point[k1] = corner_r;
    a.neighbour[e] = across_uq;
    a.neighbour[e1] = static_cast<int16_t>(n);
    b.neighbour[k] = across_vr;
    b.neighbour[k1] = static_cast<int16_t>(t);
    repoint_neighbour(across_uq, n, t);
    repoint_neighbour(across_vr, t, n);
    auto set_bit = [](MeshTriangle& tri, int32_t i, bool on) {
        tri.edge_flags =
            on ? uint8_t(tri.edge_flags | edge_bit(i)) : uint8_t(tri.edge_flags & ~edge_bit(i));
    };
    // Outer edges carry their bits to their new positions, and the diagonal keeps a separate bit
    // for each direction.
    set_bit(a, e, bit_uq);
    set_bit(b, k, bit_vr);
    set_bit(a, e1, bit_t_diagonal);
    set_bit(b, k1, bit_n_diagonal);
    ++mesh_flip_count;
    return 1;
}
