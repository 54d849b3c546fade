// The emitters of 3D objects: each projects an object's points into screen_point_pool, leaves
// out the faces that lie off one side of the screen or turn away from the viewer, and queues
// the others by their farthest vertex.
#pragma once

#include <cstdint>

#include "shell/world_store_records.h"

struct Thing;

// A building's fixed object, in absolute map coordinates; tall buildings between the camera
// and the drawn area are drawn see-through.
void draw_static_object(uint16_t object);
// A building part turned by its rotation matrix (turret, rotor), at (dx, y, dz) from the
// camera (map units, view height units).
void draw_rotated_building(int32_t dx, int32_t y, int32_t dz, uint16_t object, Thing* building);
// An object moving and turning with its thing; returns the largest bucket of its faces.
int32_t draw_moving_object(int32_t dx, int32_t y, int32_t dz, uint16_t object, Thing* thing);
// The same with a matrix of the caller's (a projectile's, worked out for the frame).
int32_t draw_turned_object(int32_t dx, int32_t y, int32_t dz, uint16_t object, const Thing& thing,
                           const RotationMatrix& matrix);
