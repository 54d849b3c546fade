// The simulation's part of start-up: its globals joined to the world state, and the calls
// that navigation makes into it put in place.
#pragma once

void register_sim_world_state();
// Fills navigation's hooks with the world's walls, traces, walk kinds and command areas.
void install_sim_navigation_hooks();
