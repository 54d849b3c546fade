// The world's turn: every Thing and SimpleThing of the level updated once.
#pragma once

#include <cstdint>

// The sum over the turn's walks that stations exchange and compare; 0 for a turn whose walks
// did not run.
extern uint32_t world_checksum;

void update_world();
