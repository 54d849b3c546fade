/*
 * Puts the world services' memory under the world-state registry, so that snapshots, digests and
 * resets cover it. The services register their own blocks, each through its own function, while
 * the running flag and the random seed are registered here directly. A reset clears the flag but
 * sets the seed back to its starting value, so the random draws begin the same way again.
 */
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/map_sections.h"
#include "shell/matrices.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/prototype_objects.h"
#include "shell/random.h"
#include "shell/texture_pages.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "shell/world_state.h"
#include "shell/world_store_snapshots.h"

// Has to run before the first snapshot, digest or reset, since these cover only the blocks
// registered by then.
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
