// The 3D lines of the view: a line between two points of the map queued as a screen line.
#pragma once

#include <cstdint>

#include "view/draw_records.h"

// x and z relative to the camera in map units, y in map units. The line made (also when the
// draw list had no room for its entry), or null when both ends lie off one side of the screen
// or the pool of lines is full. It sorts by the depth of its first end, less `nearer`.
SortLine* draw_3d_line(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                       uint8_t colour, int32_t nearer = 0);
// A line of `length` map units from the first point towards the second.
SortLine* draw_3d_line_segment(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                               int32_t z2, int32_t length, uint8_t colour, int32_t nearer = 0);
