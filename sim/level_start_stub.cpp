// Stand-in until the simulation's level start is built: the counters are kept and the
// searches find nothing.
#include "sim/level_start.h"

#include "shell/services/world_state.h"

uint16_t targeting_list_count = 1;
uint16_t objective_effect_count = 0;

void update_auto_targeting(int32_t reset) {
    if (reset != 0) targeting_list_count = 1;
}
int16_t find_building_near_point(int32_t, int32_t, int32_t) {
    return 0;
}

void register_level_start_world_state() {
    register_world_variable("targeting_list_count", &targeting_list_count,
                            sizeof targeting_list_count,
                            [](std::span<uint8_t>) { targeting_list_count = 1; });
}
