/*
 * Rotates a vector by 16.16 fixed-point yaw factors.
 */
#include "view/view_rotation.h"

#include "view/camera.h"

void rotate_by_view_angle(int32_t* x, int32_t* z) {
    // The z sum still needs the old x, hence the copies.
    const int64_t vx = *x, vz = *z;
    *x = static_cast<int32_t>((vx * view_cos_yaw + vz * view_sin_yaw) >> 16);
    *z = static_cast<int32_t>((vz * view_cos_yaw - vx * view_sin_yaw) >> 16);
}
