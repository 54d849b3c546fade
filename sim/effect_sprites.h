// Animated effect sprites: the SimpleThings of ThingType 5 that scenery and effects show.
#pragma once

#include <cstdint>

// A sprite of the animation at (x << 8, y, z << 8): x and z in map units (0 to 0x7FFF), y in
// world units; `extra` goes to its frame timer. The negative index of the new SimpleThing, or
// 0 when x or z is out of range or the pool is full.
int16_t create_effect_sprite(int32_t x, int32_t y, int32_t z, uint16_t animation, int16_t extra);
