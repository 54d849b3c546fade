// Stand-in until fire is built: nothing burns.
#include "sim/fire.h"

void init_fire_pool() {}
void update_fire(SimpleThing*) {}
