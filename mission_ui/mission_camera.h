// How far the mission interface lets the camera see.
#pragma once

#include <cstdint>

extern uint16_t view_distance;
