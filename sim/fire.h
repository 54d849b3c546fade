// Fires and the flames they spread.
#pragma once

struct SimpleThing;

// Empties the pool of flames; once at start-up.
void init_fire_pool();
// One turn of a fire that still has flames (the world update frees a fire without).
void update_fire(SimpleThing* fire);
