// The game's own sounds: the bank of sound effects kept while the game runs.
#pragma once

#include <cstdint>

// Mode 0 takes the bank's buffer and loads the game sounds; mode 1 gives it back.
void set_game_sound_bank(int32_t mode);
