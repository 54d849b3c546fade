/*
 * Holds the world's single turn counter, which starts at 0.
 */
#include "shell/services/game_turn.h"

uint32_t game_turn = 0;
