// Stand-in until the building behaviours are built: nothing blows up.
#include "sim/building_behaviours.h"

void explode_building(Thing*) {}
