// The mission's 3D city view.
#pragma once

#include <cstdint>

// The scale handed to the scanner for a view zoom.
int32_t scanner_zoom_of(int32_t view_zoom);
// One frame of the mission view: zoom, camera, the ground point under the pointer, the world.
void draw_mission_view();
