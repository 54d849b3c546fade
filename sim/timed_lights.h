// Lights that shine for a number of turns: the flash of an explosion.
#pragma once

#include <cstdint>

struct SimpleThing;

// A light at (x, y, z) world units of the brightness plus a random part below random_range,
// for `lifetime` turns; its negative SimpleThing index, or 0 when none could be made.
// Alias create_flash_light.
int16_t create_timed_light(int32_t x, int32_t y, int32_t z, uint16_t brightness,
                           uint16_t random_range, uint16_t lifetime);
// One turn of a timed light (type 54): it lights the scene for the turn, or goes.
void update_timed_light(SimpleThing* light, int16_t index);
