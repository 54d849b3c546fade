// Stand-in until fire is built: nothing burns.
#include "sim/fire.h"

void init_fire_pool() {}
void start_fire(int32_t, int32_t, int32_t, int32_t) {}
void update_fire(SimpleThing*) {}
