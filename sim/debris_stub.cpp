// Stand-in until debris is built: the pool is always empty, so debris is always at rest.
#include "sim/debris.h"

int32_t debris_idle = 1;

void init_debris_pool() {}
