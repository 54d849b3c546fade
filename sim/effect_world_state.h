// Registers the state of explosions, debris, craters, destruction and fire with the world
// state, so that a reset, a snapshot or a digest of the world covers them.
#pragma once

void register_effect_world_state();
