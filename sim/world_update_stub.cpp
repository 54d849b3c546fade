// Stand-in until the world update is built: the world stands still.
#include "sim/world_update.h"

void update_world() {}
