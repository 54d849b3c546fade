// Turning vectors by the view's yaw.
#pragma once

#include <cstdint>

// Turns (x, z) in place by the view's yaw, from view axes back to map axes.
void rotate_by_view_angle(int32_t* x, int32_t* z);
