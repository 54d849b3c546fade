// Stand-in until scenery destruction is built: scenery stays whole.
#include "sim/scenery_destruction.h"

void destroy_scenery(int16_t) {}
