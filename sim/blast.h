// Blasts: what an explosion at a point reaches and hurts.
#pragma once

#include <cstdint>

// A blast at (x, y, z) in map units of the given radius and power, owned by a Thing (0 =
// none). A negative radius only sets off the mines within reach of -radius.
void apply_blast(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t power, int16_t owner);
