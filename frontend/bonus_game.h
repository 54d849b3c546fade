// The hidden brick-breaker game drawn over the mission view.
#pragma once

#include <cstdint>

void run_bonus_game();
// Resets the game with its trigger rectangle (map cells, x0 <= x1, z0 <= z1) and the area of
// a texture page it is drawn into.
void reset_bonus_game(int32_t x0, int32_t z0, int32_t x1, int32_t z1, uint8_t* drawing_area);
