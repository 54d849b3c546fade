// Loading a map file in place and making it the current map.
#pragma once

#include <cstdint>

// The map whose file is loaded now; 0 while none is. map_number says which map the game
// wants, and can name a map that was never loaded (-m sets it from the command line).
extern uint16_t loaded_map_number;

// Resets the pools and loads the map's file; map 0 only resets the pools.
int32_t change_map(uint16_t map);
