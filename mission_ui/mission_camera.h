// The mission interface's hold on the camera: the Thing it follows, where it looks, the
// angle it turns towards and how far it sees.
#pragma once

#include <cstdint>

extern int16_t camera_follow_thing;  // 0 = none
extern int32_t camera_target_x;      // map units
extern int32_t camera_target_z;
extern int16_t camera_wanted_angle;
extern uint16_t view_distance;
