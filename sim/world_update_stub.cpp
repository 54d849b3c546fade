// Stand-in until the world update is built: the world stands still.
#include "sim/world_update.h"

uint32_t world_checksum = 0;

void update_world() {}
