/*
 * Saves and puts back the next-slot counters of the world 3D store; the records themselves are not
 * copied, so after a restore new records take the places of those added since. The load snapshot
 * obeys its held mark, while the level-start one is restored on request and needs an earlier save.
 */
#include "shell/world_store_snapshots.h"

#include <type_traits>

#include "shell/matrices.h"
#include "shell/prototype_objects.h"
#include "shell/surface_normals.h"
#include "shell/world_objects.h"
#include "shell/world_state.h"

uint16_t spare_objects[kSpareObjectCount] = {};

namespace {

// A block of the world state: no padding, so that its digest sees only what it holds.
struct StoreCounters {
    // Eight 16-bit counters take 16 bytes; held and unused bring that to 18, a multiple of the
    // 2-byte alignment, so no padding follows.
    uint16_t object, object_face, object_face4, object_point, normal, face_texture, texture,
        rotation_matrix;
    uint8_t held;
    uint8_t unused;  // always 0
};
static_assert(std::has_unique_object_representations_v<StoreCounters>);

StoreCounters level_start_snapshot = {};
StoreCounters load_snapshot = {};

void save_counters(StoreCounters& s) {
    s = {next_object,
         next_object_face,
         next_object_face4,
         next_object_point,
         next_normal,
         next_face_texture,
         next_texture,
         next_rotation_matrix,
         1,
         0};
}

// Clears only the held mark: the counter values stay, so the level-start snapshot can be restored
// again.
void restore_counters(StoreCounters& s) {
    next_object = s.object;
    next_object_face = s.object_face;
    next_object_face4 = s.object_face4;
    next_object_point = s.object_point;
    next_normal = s.normal;
    next_face_texture = s.face_texture;
    next_texture = s.texture;
    next_rotation_matrix = s.rotation_matrix;
    s.held = 0;
}

// The spare objects are copies of the projectile prototype.
constexpr int32_t kProjectilePrototype = 20;

}  // namespace

void save_world_object_counts(uint8_t restore) {
    if (restore != 0) {
        restore_counters(level_start_snapshot);
        return;
    }
    // Saved before the loop, so a restore goes back to before the spare objects were made;
    // spare_objects keeps its old indices until the next save.
    save_counters(level_start_snapshot);
    for (uint16_t& spare : spare_objects) {
        uint16_t object = create_world_object(
            0, 0, -(static_cast<int32_t>(vehicle_prototype_base) + kProjectilePrototype), 0);
        if (object != 0) compute_vertex_normals(object);
        spare = object;
    }
    object_scale_x = object_scale_y = object_scale_z = 64;
}

// Saving while one is held keeps the older counters; restoring with none held changes nothing.
void snapshot_world_store(uint8_t operation) {
    if (operation == 0 && !load_snapshot.held) {
        save_counters(load_snapshot);
    } else if (operation == 1 && load_snapshot.held) {
        restore_counters(load_snapshot);
    }
}

void discard_world_store_snapshot() {
    load_snapshot.held = 0;
}

void register_world_store_snapshots_world_state() {
    register_world_variable("spare_objects", spare_objects, sizeof spare_objects);
    register_world_variable("level_start_snapshot", &level_start_snapshot,
                            sizeof level_start_snapshot);
    register_world_variable("load_snapshot", &load_snapshot, sizeof load_snapshot);
}
