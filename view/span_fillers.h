// The span fillers: one per PolyMode 0 .. 26, turning the spans of a triangle into pixels.
#pragma once

#include <cstdint>

#include "view/triangle_raster.h"

// Gradients across the row, 16.16; only those of the mode's gradient set are read.
struct SpanGradients {
    int32_t du_dx;
    int32_t dv_dx;
    int32_t dshade_dx;
};

// Draws count spans, the n-th on the row that starts at first_row + n * poly_screen_stride,
// each clipped to columns 0 .. poly_screen_width - 1. Reads poly_colour, poly_texture and
// poly_colour_tables as the mode needs them.
void fill_poly_spans(uint8_t mode, const Span* spans, int32_t count, uint8_t* first_row,
                     const SpanGradients& gradients);
