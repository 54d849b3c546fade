// Forcing segments into the working mesh as edges, and turning them into walls with their
// own passability from each side. Coordinates are map units.
#pragma once

#include <cstdint>

inline constexpr int32_t kWallChainPoints = 100;

// Makes the segment between two vertices an edge of the mesh by flips (through any vertex
// lying on it). 1 when the edge is there afterwards; 0 when an end is no vertex or the
// flips cannot make it.
int32_t insert_constrained_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Turns around the vertex at corner a of t, flipping the edges that leave it, until the
// triangle b lies across one of them; 1 when it does.
int32_t flip_until_adjacent(int32_t t, int32_t a, int32_t b);
// Inserts the segment as a chain of edges, split where it crosses boundaries of the mesh,
// and sets each chain edge's bit to side_a on its negative side and side_b on the other.
// Returns the number of chain edges; 0 for a point, or when the wall would need more than
// kWallChainPoints points or cannot be inserted.
int32_t insert_wall_segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t side_a,
                            int32_t side_b);
// Where the line through a, b meets the line through c, d, in 1/256 map units.
void line_crossing_point(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                         int32_t dx, int32_t dy, int32_t* x, int32_t* y);
// -1 strictly inside the quadrilateral of t and its neighbour across e, -2 outside, 0 to 3
// on a corner, 4 to 7 on an outer side.
int32_t classify_point_in_quad(int32_t t, int32_t e, int32_t x, int32_t y);
// Inserts the crossing point (1/256 map units) on edge e of t, or snaps it to the nearer end
// of that edge; the vertex's point index, or -1.
int32_t split_edge_at_crossing(int32_t t, int32_t e, int32_t x, int32_t y);
