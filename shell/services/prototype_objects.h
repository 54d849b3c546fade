// The prototype store: objects (vehicles, turrets, the projectile) that level set-up copies into
// the world 3D store, loaded from qdata/primveh.obj into the prototype level arrays.
//
// File (little-endian): u32 version (1 is refused); u16 counts of points, faces, quads,
// objects, quad textures and triangle textures, then u16 `vehicle_prototype_base`; then the
// records of each kind, each count long, in that order.
#pragma once

#include <cstddef>
#include <cstdint>

extern uint16_t prim_object_point_count;
extern uint16_t prim_object_face_count;
extern uint16_t prim_object_face4_count;
extern uint16_t prim_object_count;
extern uint16_t prim4_texture_count;
extern uint16_t prim_face_texture_count;
extern uint16_t vehicle_prototype_base;

// 1, or 0 when the file is missing, of version 1, short, or holds more records than the
// prototype arrays (the store is then left as it was).
int32_t load_prototype_objects(const char* name);
// The same from a file image in memory.
int32_t read_prototype_objects(const uint8_t* data, size_t size);

void register_prototype_objects_world_state();
