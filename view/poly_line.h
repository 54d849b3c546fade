// A one-pixel line in poly_colour, clipped to the rasteriser target (outlines and the edges of
// see-through faces).
#pragma once

#include "view/poly_point.h"

// Only x and y of the two points are used, each as its low 16 bits taken as a signed value.
// poly_mode is not consulted: the line is always solid. Both ends are drawn.
void draw_poly_line(const PolyPoint* p, const PolyPoint* q);
