// The edge walk both triangle rasterisers share: a triangle is drawn as an upper and a lower
// part, each a run of rows between a left and a right edge.
#pragma once

#include <cstdint>

// Rows top .. bottom - 1 of a triangle between two edges, with the left side's values; the
// positions and values are those of row top. A part without rows has only top and bottom set.
// The records are filled field by field: clearing them whole for every triangle cost small
// triangles more than all the rest of their set-up.
struct TrianglePart {
    int64_t top;
    int64_t bottom;
    int32_t left_x;
    int32_t left_slope;
    int32_t right_x;
    int32_t right_slope;
    int32_t value[3];       // u, v, shade
    int32_t value_step[3];  // their change from a row to the next
};
