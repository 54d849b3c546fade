// Stand-in until level preparation is built: the level is taken as it was loaded.
#include "shell/game/level_preparation.h"

void prepare_level() {}
