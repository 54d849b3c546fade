// Where the 3D view's camera stands and how it is turned (the rest of the camera is in
// view/camera.h).
#pragma once

#include <cstdint>

extern int32_t camera_x;       // the focus point, map units
extern int32_t camera_z;
extern int32_t camera_height;  // map units (also called camera_y)
extern int32_t camera_angle;   // the yaw times 32

// The yaw of camera_angle, 0 to 2047.
inline int32_t camera_yaw() {
    return (camera_angle >> 5) & 2047;
}
