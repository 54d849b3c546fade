// The prototype store: objects (vehicles, turrets, the projectile) that level set-up copies into
// the world 3D store, loaded from qdata/primveh.obj into the prototype level arrays.
//
// File (little-endian): u32 version (1 is refused); u16 counts of points, faces, quads,
// objects, quad textures and triangle textures, then u16 `vehicle_prototype_base`; then the
// records of each kind, each count long, in that order.
#pragma once

#include <cstddef>
#include <cstdint>

// The file start-up loads.
inline constexpr char kPrototypeFile[] = "qdata/primveh.obj";

extern uint16_t prim_object_point_count;
extern uint16_t prim_object_face_count;
extern uint16_t prim_object_face4_count;
extern uint16_t prim_object_count;
extern uint16_t prim4_texture_count;
extern uint16_t prim_face_texture_count;
extern uint16_t vehicle_prototype_base;

// 1; 0 when the file is missing or of version 1; -1 when it is damaged: short, or holding
// more records than the prototype arrays. Anything but 1 is named with its reason and leaves
// the store as it was.
int32_t load_prototype_objects(const char* name);
// A file image in memory, without messages: 1, or 0 when it cannot be read.
int32_t read_prototype_objects(const uint8_t* data, size_t size);

void register_prototype_objects_world_state();
