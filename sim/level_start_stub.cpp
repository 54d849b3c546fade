// Stand-in until the simulation's level start is built: the counters are kept and the
// searches find nothing.
#include "sim/level_start.h"

#include "shell/services/world_state.h"

uint16_t objective_effect_count = 0;

int16_t find_building_near_point(int32_t, int32_t, int32_t) {
    return 0;
}

void register_level_start_world_state() {}
