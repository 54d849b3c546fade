// The fast textured path of draw_poly_triangle for modes 5 (texture lit by the interpolated
// shade) and 27 (plain texture). It builds no span list and draws triangles of either winding.
// Only the whole parts of u, v and shade are used, each as an unsigned 16-bit number, so
// callers pass values that are not negative.
#pragma once

#include <array>
#include <cstdint>

#include "view/poly_point.h"

// Entry [dy][dx + 32] = trunc(dx * 65536 / dy) for dy 1 .. 31 and dx -32 .. 31; row 0 is zero.
extern const std::array<std::array<int32_t, 64>, 32> poly_slope_table;
// Entry [n] = floor((2^31 - 1) / n), the 1.31 reciprocal of a row count; entry 0 is 0.
extern const std::array<int32_t, 256> poly_reciprocal_table;

// Draws in poly_mode 5 or 27; any other mode draws nothing.
void draw_poly_triangle_unrolled(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c);
