/*
 * Ties the simulation to two outside tables at start-up. One function registers its global
 * variables with the world state, mostly by calling each module's own registration. The other
 * points navigation's hooks at the simulation's functions, wrapping those whose signatures differ.
 */
#include "sim/sim_services.h"

#include "nav/nav_hooks.h"
#include "shell/world_state.h"
#include "sim/collision_vectors.h"
#include "sim/effect_world_state.h"
#include "sim/group_counts.h"
#include "sim/group_relations.h"
#include "sim/map_traces.h"
#include "sim/person_actions.h"
#include "sim/persuasion.h"
#include "sim/shared_anim_cursors.h"
#include "sim/thing_lists.h"
#include "sim/train_stations.h"
#include "sim/walk_faces.h"
#include "sim/world_simple_things.h"
#include "sim/world_update.h"

namespace {

// A trace with the last point it could reach written out, as navigation asks for it.
template <int32_t (*kTrace)(int32_t, int32_t, int32_t, int32_t), int32_t (&kPoint)[2]>
int32_t traced(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t* last_x, int32_t* last_z) {
    // The trace must run before kPoint is read, because the point is taken from a global and
    // belongs to the latest trace. Either output pointer may be null when the caller has no use
    // for it.
    const int32_t result = kTrace(x1, z1, x2, z2);
    if (last_x) *last_x = kPoint[0];
    if (last_z) *last_z = kPoint[1];
    return result;
}

}  // namespace

void register_sim_world_state() {
    register_world_variable("group_counts", group_counts, sizeof group_counts);
    register_collision_vectors_world_state();
    register_map_traces_world_state();
    register_thing_lists_world_state();
    register_world_update_world_state();
    register_shared_anim_cursors_world_state();
    register_world_simple_things_world_state();
    register_effect_world_state();
    register_train_world_state();
    register_targeting_world_state();
    register_persuasion_world_state();
}

void install_sim_navigation_hooks() {
    nav_hooks.check_col_vect_clear = check_col_vect_clear;
    // Each wrapper pairs a trace with its own point array; a mismatched pair would still compile
    // but report another trace's point.
    nav_hooks.trace_flyable_line = traced<trace_flyable_line, last_flyable_point>;
    nav_hooks.trace_drivable_line = traced<trace_drivable_line, last_drivable_point>;
    nav_hooks.texture_walk_kind = texture_walk_kind;
    nav_hooks.point_in_command_area = point_in_command_area;
    // The hook passes a reference and make_person_run takes a pointer, so a small lambda converts
    // between them.
    nav_hooks.make_person_run = [](Thing& person) { make_person_run(&person); };
}
