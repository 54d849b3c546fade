// What the simulation resets and sets up when a level starts.
#pragma once

#include <cstdint>

// Restarts the rotating targeting pass (1); the per-turn call (0) picks targets.
void update_auto_targeting(int32_t reset);
