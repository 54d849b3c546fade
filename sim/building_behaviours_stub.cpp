// Stand-in until the building behaviours are built: buildings only stand there, and nothing
// blows up.
#include "sim/building_behaviours.h"

void update_building(Thing*) {}

void explode_building(Thing*) {}
void update_lift_carrier(Thing*) {}

int16_t find_turret_target(Thing*) {
    return 0;
}

int32_t is_line_of_fire_clear(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return 1;
}
