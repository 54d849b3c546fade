// How far the mission interface lets the camera see.
#pragma once

#include <cstdint>

extern uint16_t view_distance;
// The input channel (1 to 4) whose agent the camera and the panel's energy column follow
// when the squad has several channels.
extern uint8_t focus_channel;
