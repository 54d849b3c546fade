// Stand-in until the simulation's level start is built: the counters are kept, the mech and
// weapon set-ups make nothing, and the searches find nothing.
#include "sim/level_start.h"

#include "shell/services/world_state.h"

uint16_t objective_effect_count = 0;

void reset_mission_objectives() {}
void init_mech_system() {}
void reset_mechs() {}
void create_mech(int16_t) {}
int16_t find_building_near_point(int32_t, int32_t, int32_t) {
    return 0;
}
void spawn_random_weapon(uint8_t, int32_t) {}

void register_level_start_world_state() {}
