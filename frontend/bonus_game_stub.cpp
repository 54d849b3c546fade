// Stand-in until the bonus game is built: it never triggers.
#include "frontend/bonus_game.h"

void run_bonus_game() {}
void reset_bonus_game(int32_t, int32_t, int32_t, int32_t, uint8_t*) {}
