// Stand-in until debris is built: the pool is always empty.
#include "sim/debris.h"

void init_debris_pool() {}
void shatter_object(int16_t) {}
