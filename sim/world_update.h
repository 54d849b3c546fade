// The world's turn: the network game's housekeeping, the per-type lists, and one walk over
// every used Thing and every used SimpleThing, each dispatched to the handler of its type,
// summing the checksum that the stations of a network game compare.
#pragma once

#include <cstdint>

struct Thing;

// The sum over the turn's walks that stations exchange and compare; 0 for a turn whose walks
// did not run.
extern uint32_t world_checksum;

void update_world();
// A person's shield and weapon energy for the turn.
void update_person_stamina(Thing* person);
// A Thing waiting off the map counts down every 4th turn and comes back on it.
void update_relink_delay(Thing* thing);

// Level start: what the world's turn keeps from one turn to the next starts again, alike on
// every station.
void start_world_turns();

void register_world_update_world_state();
