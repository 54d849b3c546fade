// Where the 3D view's camera stands and how it is turned.
#pragma once

#include <cstdint>

extern int32_t camera_x;  // map units
extern int32_t camera_y;
extern int32_t camera_z;
extern uint32_t camera_angle;  // a level file of version 16 or later stores it
