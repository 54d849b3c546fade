// The fly-over view: a second, free-flying camera that the mouse steers, rendered each
// mission frame into the texture page the films play into, so that the city's screens show
// a live aerial view.
#pragma once

#include <cstdint>

struct FlyOverCamera {
    int32_t x, z;  // map units
    int32_t height;
    int32_t heading;  // 0 to 2047
    int32_t pitch;    // -300 to 300
};
extern FlyOverCamera fly_over_camera;

// Steers the fly-over camera one frame from the pointer (640 x 480 units), the right button
// (held: hover) and the ground height under it.
void steer_fly_over_camera(int32_t pointer_x_640, int32_t pointer_y_640, bool hover);
void draw_fly_over_view();
