// Destruction of structures and of whole areas.
#pragma once

#include <cstdint>

// A map-wide devastation in progress: turns left, and the cell it is centred on.
extern int32_t devastation_countdown;
extern int32_t devastation_x, devastation_z;

void devastate_area(int32_t cell_x, int32_t cell_z);
