// Stand-in until weapon use is built: nobody steps aside.
#include "sim/person_weapon_use.h"

void sidestep(Thing*, int32_t, int32_t, Thing*) {}
