// Point location in the working mesh. Query points are in world units unless stated.
#pragma once

#include <cstdint>

// 1 when the point lies in triangle t (edges and corners count as inside), else 0.
int32_t point_in_triangle(int32_t t, int32_t x, int32_t y);
// The triangle that holds the point, or -1; remembered as the mesh's last hit.
int32_t locate_triangle(int32_t x, int32_t y);
// As locate_triangle, with points on corners and edges given to the triangle on the side of
// a fixed reference point.
int32_t find_triangle(int32_t x, int32_t y);
// Turns about the vertex at corner of t to the triangle whose wedge holds the point; writes
// t and corner and returns the next corner index, or -1 (t and corner untouched) at the
// border or when no wedge holds the point.
int32_t rotate_about_vertex(int32_t x, int32_t y, int32_t* t, int32_t* corner);
// Map units: 1 and a triangle with the point as its corner when the point is a vertex.
int32_t find_vertex(int32_t x, int32_t y, int32_t* t, int32_t* corner);
// Map units: 1 and the triangle and edge that leave vertex A along the ray towards B.
int32_t find_edge_towards(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* t, int32_t* e);
