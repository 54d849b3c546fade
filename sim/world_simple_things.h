// The SimpleThings that the world's turn runs itself: burning scenery, items carried by a
// person, and the rumble of a collapsing building.
#pragma once

#include <cstdint>

struct SimpleThing;

// The sound emitter (type 53) of the collapse in progress, 0 for none; the collapse makes or
// moves it and this turn ends it once the debris has settled. Alias collapse_emitter.
extern int16_t collapse_sound_thing;

// Scenery (type 5) burning (state 36) or falling (12) burns down to its burnt look.
void update_burning_scenery(SimpleThing* scenery, int16_t index);
void burn_down_scenery(SimpleThing* scenery, int16_t index);
// An item carried (type 26) goes where its carrier goes, and lies on the ground once the
// carrier is dead.
void update_carried_item(SimpleThing* item, int16_t index);
void update_collapse_sound(SimpleThing* emitter, int16_t index);

void register_world_simple_things_world_state();
