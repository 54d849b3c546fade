// One frame of the mission view's world: the things on the cells around the camera, the
// ground, the render pass and the overlays.
#pragma once

#include <cstdint>

// The yaw in 8, 12 and 16 steps, kept for the sprite emitters and the beam drawers.
extern uint8_t view_direction8;
extern uint8_t view_direction12;
extern uint8_t view_direction16;

// The three view directions from the camera's yaw.
void set_view_directions();

struct MapCell;
// The building that owns the first collision vector of the cell, or 0.
int32_t cell_building(const MapCell& cell);

// The cells the walk visits (map units): columns from start_x towards smaller x, rows from
// start_z towards larger z, 256 apart. Cells within the view proper are drawn whole; the
// others, the extension towards the viewer, only show tall buildings.
struct ViewArea {
    int32_t base_x, base_z;
    int32_t start_x, columns;
    int32_t start_z, rows;
    bool inside(int32_t x, int32_t z) const;
};
ViewArea visible_area();

void draw_world();
