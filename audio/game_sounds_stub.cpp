// Stand-in until the game sounds are built: no bank is held.
#include "audio/game_sounds.h"

void set_game_sound_bank(int32_t) {}
