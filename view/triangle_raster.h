// The triangle rasteriser: every polygon of the 3D view reaches the screen as triangles drawn
// here, into the target of view/raster_target.h. A renderer sets poly_mode, poly_colour and
// poly_texture, then calls draw_poly_triangle with three points in screen coordinates.
#pragma once

#include <cstdint>

#include "view/poly_point.h"

extern uint8_t poly_mode;    // a PolyMode, 0 .. 27
extern uint8_t poly_colour;  // flat colour of modes 0, 4, 12 .. 17; shade row of modes 7, 8, 10

// One visible row of a triangle: the two edges and the left side's values, all 16.16.
struct Span {
    int32_t left_x;
    int32_t right_x;
    int32_t u;
    int32_t v;
    int32_t shade;
};
static_assert(sizeof(Span) == 20);

// Rows of one batch of spans. A taller target is drawn in several batches.
inline constexpr int32_t kPolySpanRows = 576;
extern Span poly_span_list[kPolySpanRows];

// Modes 5 and 27 take the unrolled textured path, which draws both windings; every other mode
// goes to draw_poly_triangle_spans. Modes above 27 draw nothing.
void draw_poly_triangle(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c);

// Modes 0 .. 26. The triangle is drawn only when a, b, c run clockwise on the screen (rows
// growing downwards); the row of the bottom vertex and the column of the right edge are never
// drawn, so triangles that share an edge neither overlap nor leave a gap.
void draw_poly_triangle_spans(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c);
