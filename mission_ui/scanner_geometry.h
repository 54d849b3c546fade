// The turned and scaled mapping between the scanner window's pixels and the picture's texels,
// shared by the drawers and the click conversion.
#pragma once

#include <cstdint>

struct ScannerGeometry {
    int64_t s, c;  // texels per pixel along the turn, 16.16
    int32_t half_width, half_height;
    int64_t z0, x0;  // the texel point of the window's top-left pixel, 16.16
};

ScannerGeometry scanner_geometry();
// The window column and row of a world point; false when it is outside the window (the row
// ends of the cut corner included).
bool scanner_project(const ScannerGeometry& g, int32_t world_x, int32_t world_z, int32_t* column,
                     int32_t* row);
// Whether a window column and row lie in the window.
bool scanner_inside(int32_t column, int32_t row);
// Draws the picture's rows: translucent over the view for the mission, the texels themselves
// for the front end.
void draw_scanner_rows(const ScannerGeometry& g, bool translucent);
// A line between window points, cut where it passes the top-right corner.
void draw_scanner_corner_line(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint8_t colour);
// The expanding ring of each live blip.
void draw_blip_ring(const ScannerGeometry& g, int blip);
void draw_agent_scanner_marker(int32_t x, int32_t y, uint8_t colour);
void draw_target_scanner_marker(int32_t x, int32_t y, uint8_t colour);
