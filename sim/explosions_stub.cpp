// Stand-in until explosions are built: nothing explodes.
#include "sim/explosions.h"

void create_explosion(int32_t, int32_t, int32_t, uint16_t) {}
void init_explosion_pools() {}
void update_explosion(SimpleThing*) {}
