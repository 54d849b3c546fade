// Stand-in until the world records are built: the 3D store's counters.
#pragma once

#include <cstdint>

extern uint16_t next_object;
extern uint16_t next_object_point;
extern uint16_t next_object_face;
extern uint16_t next_object_face4;
