// Lighting of the city's faces, quads and ground.
#pragma once

#include <cstdint>

// 1: faces and ground shaded by distance and light; 0: drawn at full brightness.
extern uint8_t distance_shading;
