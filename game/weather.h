// Rain and snow, drawn straight onto the ground texture (texture page 0). Every pass takes
// the same number of game_random values on every station: 333 while it rains, 10 while it
// snows.
#pragma once

#include <cstdint>

inline constexpr int kRainDrops = 999;
inline constexpr int kRainCellMapBytes = 65536 / 8;

extern uint16_t rain_drop_positions[kRainDrops];  // texel offsets in page 0; 0 = no drop
extern uint8_t rain_drop_colours[kRainDrops];     // the texel each drop covers
extern uint8_t rain_cell_map[kRainCellMapBytes];  // a bit per texel while a drop covers it
extern uint16_t rain_phase;

// Scatters the first third of the drops over a freshly loaded page 0.
void start_rain();
// Moves a third of the drops and fades the other two thirds back towards the ground.
void update_rain();
// The weather's work for one pass.
void update_weather();
