// Changing the working mesh one element at a time: splitting triangles and edges at new
// points, and flipping the diagonal of two triangles. Coordinates are map units. Every edit
// refuses (-1 or 0) rather than overflow the mesh's arrays.
#pragma once

#include <cstdint>

// Inserts a point (which must lie strictly inside the mesh): the index of the vertex now at
// that place (an existing one when the point already was a vertex), or -1.
int32_t insert_point(int32_t x, int32_t y);
// Splits t into three at a new point inside it; the new point, or -1.
int32_t split_triangle(int32_t t, int32_t x, int32_t y);
// Splits edge e of t and the triangle across it at a new point; the new point, or -1.
int32_t split_edge(int32_t t, int32_t e, int32_t x, int32_t y);
// Replaces edge e of t by the other diagonal of the quadrilateral t and its neighbour form;
// 1, or 0 when that quadrilateral is not strictly convex or there is no neighbour.
int32_t flip_edge(int32_t t, int32_t e);
// Flips made since the program started; lets a caller tell whether a step changed the mesh.
extern uint32_t mesh_flip_count;
