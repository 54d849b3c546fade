#include "shell/services/frame_state.h"
#include "shell/services/level_arrays.h"
#include "shell/services/level_state.h"
#include "shell/services/map_sections.h"
#include "shell/services/matrices.h"
#include "shell/services/person_kinds.h"
#include "shell/services/players.h"
#include "shell/services/prototype_objects.h"
#include "shell/services/random.h"
#include "shell/services/texture_pages.h"
#include "shell/services/thing_creators.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_objects.h"
#include "shell/services/world_state.h"
#include "shell/services/world_store_snapshots.h"

void register_services_world_state() {
    register_level_arrays_world_state();
    register_thing_pools_world_state();
    register_thing_creators_world_state();
    register_world_objects_world_state();
    register_matrices_world_state();
    register_prototype_objects_world_state();
    register_world_store_snapshots_world_state();
    register_person_kinds_world_state();
    register_texture_pages_world_state();
    register_map_sections_world_state();
    register_level_state_world_state();
    register_players_world_state();
    // Whether the level's things run: the world's walks and the pre-run turns depend on it.
    register_world_variable("level_running", &level_running, sizeof level_running);
    // local_random is the station's own and stays out.
    register_world_variable("random_seed", &random_seed, sizeof random_seed,
                            [](std::span<uint8_t>) { random_seed = kInitialRandomSeed; });
}
