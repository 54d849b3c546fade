// Stand-in until the player's settings file is read: the built-in settings stay.
#include "shell/game/player_options.h"

int32_t load_options() {
    return -1;
}
