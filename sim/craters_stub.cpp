// Stand-in until craters are built: the ground stays as it is.
#include "sim/craters.h"

void deform_ground(int32_t, int32_t, int32_t) {}
