// Lines, boxes, circles, arrows, brackets and labels placed at points of the city and drawn
// through the view's projection, for the overlays and the developer displays. World points
// take x and z in map units and a height in the view's height units.
#pragma once

#include <cstdint>

void draw_world_line(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                     uint8_t colour);
// Both ends at ground height; only when both land inside the 640 x 400 area.
void draw_ground_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2, uint8_t colour);
void draw_line_to_world_point(int32_t screen_x, int32_t screen_y, int32_t x, int32_t y, int32_t z,
                              uint8_t colour);
// A line with chevrons every 400 units; 0 without drawing when the ends share x and z.
int32_t draw_world_arrow(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                         uint8_t colour);
void draw_centred_world_box(int32_t x, int32_t y, int32_t z, int32_t half_x, int32_t half_z,
                            uint8_t colour);
void draw_world_box(int32_t x, int32_t y, int32_t z, int32_t size_x, int32_t size_z,
                    uint8_t colour);
// Four corner brackets around the projected point (its height taken as it is).
void draw_screen_brackets(int32_t x, int32_t y, int32_t z, int32_t half_width, int32_t half_height,
                          uint8_t colour);
void draw_world_circle(int32_t x, int32_t y, int32_t z, uint16_t radius, uint8_t colour);
void draw_ground_label(int32_t x, int32_t z, const char* text);
void draw_world_label(int32_t x, int32_t y, int32_t z, const char* text);

// The wall segment of a collision vector, with its number beside it.
void draw_collision_vector(uint16_t vector);
// Developer view: the walls of every cell of the view area around the map point, each cell
// outlined with the owner of its walls written at its centre.
void draw_collision_cells(int32_t x, int32_t z);

// The screen position of a world point, heights as draw_world_line takes them.
struct ScreenPoint2 {
    int32_t x, y;
};
ScreenPoint2 project_world_point(int32_t x, int32_t y, int32_t z);
