// Stand-in until building behaviours are built: buildings only stand there.
#include "sim/building_behaviours.h"

void update_building(Thing*) {}
