// The two bullet guns: one bullet a shot, traced from the muzzle to the aim point.
#pragma once

#include <cstdint>

struct Thing;

void fire_uzi_shot(Thing* person);
void fire_minigun_shot(Thing* person);
// Swings the aim point (map units) about the person by its mood and arms: a triangle wave
// across the target with a little random jitter; calm, well-modified gunners do not sway.
void apply_minigun_spread(Thing* person, int32_t& aim_x, int32_t& aim_y, int32_t& aim_z);
