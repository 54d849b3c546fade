// What the simulation resets and sets up when a level starts, and the calls of the level
// loader into it.
#pragma once

#include <cstdint>

struct Thing;

// Restarts the rotating targeting pass (1); the per-turn call (0) picks targets.
void update_auto_targeting(int32_t reset);
extern uint16_t objective_effect_count;
// A building of subtype 47 within 15 cells of (x, z) map units, or 0.
int16_t find_building_near_point(int32_t x, int32_t z, int32_t mode);
// Registers the counters above with the world state.
void register_level_start_world_state();
