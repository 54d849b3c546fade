// Two snapshots of the world 3D store's counters, so that reloading a level does not grow the
// store: one taken after the map load (the level loader restores it before each level file),
// one at level start (the restart paths restore it).
#pragma once

#include <cstdint>

inline constexpr int32_t kSpareObjectCount = 10;

// Empty objects made at level start for the projectiles the 3D view draws (alias
// projectile_objects).
extern uint16_t spare_objects[kSpareObjectCount];

// 0 takes the level-start snapshot and builds the spare objects; non-zero restores it.
void save_world_object_counts(uint8_t restore);
// 0 saves the load snapshot unless one is held; 1 restores a held one and forgets it.
void snapshot_world_store(uint8_t operation);
// Forgets the load snapshot without restoring it: a new map brings its own store.
void discard_world_store_snapshot();

void register_world_store_snapshots_world_state();
