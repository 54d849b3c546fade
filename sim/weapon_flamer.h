// The flamer's stream: every turn the flamer fires, one flame leaves the muzzle towards what
// the person aims at (or along its facing) and slows to a stop about the flamer's reach away,
// growing as it goes; the flame's own turns burn what it reaches (update_effect_sprite).
#pragma once

#include <cstdint>

struct Thing;

// How many flamer flames are alight: raised by each flame made and lowered by each that dies.
// The flames' light grows with it, so a short burst glows less than a held stream.
extern uint16_t live_flamer_flames;

// A flame of the person's flamer at its muzzle; its negative index, or 0 when the muzzle lies
// off the map or the pool is full. Draws one number from game_random (the stream's flicker).
int16_t make_flamer_flame(Thing& person);
// A flamer flame has burnt out.
void flamer_flame_died();
// A level starts with no flame alight: the flames of the last one went with its effects.
void forget_flamer_flames();
// The brightness of a flame's light of base intensity d: d x n / 20 while fewer than n = 20
// flames are alight, d from then on.
int32_t flamer_light_intensity(int32_t d);

void register_flamer_world_state();
