// Fires and the flames they spread.
#pragma once

#include <cstdint>

struct SimpleThing;

// Empties the pool of flames; once at start-up.
void init_fire_pool();
// A fire of kind 2 to 5 at x, z (world units) and y (flame heights). Refused off the map,
// with no flame record free, with the SimpleThing pool full or for another kind.
void start_fire(int32_t x, int32_t y, int32_t z, int32_t kind);
// One turn of a fire that still has flames (the world update frees a fire without).
void update_fire(SimpleThing* fire);
