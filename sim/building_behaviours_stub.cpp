// Stand-in until the building behaviours are built: buildings only stand there, and nothing
// blows up.
#include "sim/building_behaviours.h"

void update_building(Thing*) {}

void explode_building(Thing*) {}
void update_lift_carrier(Thing*) {}
