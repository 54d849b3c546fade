// Stand-in until the simulation's level start is built: the counters are kept, the train,
// station, mech and weapon set-ups make nothing, and the searches find nothing.
#include "sim/level_start.h"

#include "shell/services/world_state.h"
#include "sim/collision_vectors.h"
#include "sim/group_counts.h"

uint16_t targeting_list_count = 1;
uint16_t objective_effect_count = 0;

void update_auto_targeting(int32_t reset) {
    if (reset != 0) targeting_list_count = 1;
}
void reset_mission_objectives() {}
void init_stations() {}
void create_trains() {}
void update_vehicle(Thing*) {}
void build_thing_type_lists() {}
void init_mech_system() {}
void reset_mechs() {}
void create_mech(int16_t) {}
int16_t find_building_near_point(int32_t, int32_t, int32_t) {
    return 0;
}
uint16_t find_object_quad(uint16_t, uint8_t, uint8_t, uint16_t) {
    return 0;
}
void spawn_random_weapon(uint8_t, int32_t) {}

void register_level_start_world_state() {
    register_world_variable("group_counts", group_counts, sizeof group_counts);
    register_world_variable("free_col_vect", &free_col_vect, sizeof free_col_vect);
    register_world_variable("free_col_vect_link", &free_col_vect_link, sizeof free_col_vect_link);
    register_world_variable("targeting_list_count", &targeting_list_count,
                            sizeof targeting_list_count,
                            [](std::span<uint8_t>) { targeting_list_count = 1; });
}
