// The point of the ground under the mouse pointer: a flat estimate from the camera, refined
// along the view ray over the hills.
#pragma once

#include <cstdint>

extern int32_t pointer_world_x;  // map units
extern int32_t pointer_world_z;
extern int32_t pointer_world_y;  // the ground height there, map units

void find_mouse_world_position();
void trace_mouse_ray();
