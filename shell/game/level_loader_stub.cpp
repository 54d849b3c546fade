// Stand-in until the level loader is built: nothing is loaded.
#include "shell/game/level_loader.h"

int32_t load_level(int32_t) {
    return 1;
}
