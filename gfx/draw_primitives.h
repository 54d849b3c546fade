// Pixels, lines, boxes and filled triangles in the back buffer. Coordinates are pixels of
// the DrawWindow; everything is clipped to it, and every pixel written goes through the
// translucency table when draw_flags has a ghost bit (plot_pixel excepted).
#pragma once

#include <cstdint>

// Writes the pixel as it is; a point outside the DrawWindow is dropped.
void plot_pixel(int32_t x, int32_t y, uint8_t colour);
void plot_pixel_clipped(int32_t x, int32_t y, uint8_t colour);
// Both end points included. Returns 1.
int32_t draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// The line between end points already inside the DrawWindow (any point outside is dropped).
void draw_line_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// A vertical line when the clipped x range is one column, else the horizontal line at the
// lower y (box edges and underlines).
void draw_orthogonal_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// Filled, or its outline with DRAW_OUTLINE (-1 when width or height is 0 or less). 1 otherwise.
int32_t draw_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
// The four edges of a rectangle given in 640 x 480 coordinates, each halved on the 320 x 200
// screen, so that an interface laid out once for the large screen draws on both.
void draw_rectangle_outline(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
void fill_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
// The three edges with DRAW_OUTLINE, else fill_triangle.
void draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint8_t colour);
// Filled whichever way round the corners are given; three corners on one line fill nothing.
// The coordinates are taken as signed 16-bit values.
void fill_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint8_t colour);
