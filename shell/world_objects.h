// The world 3D store: every visible 3D thing of the city is a WorldObject, a range of points,
// triangles and quads in shared level arrays, with shared texture and normal records. Most come
// with the map; vehicles, turrets and the projectile copies are built from prototypes. The
// store never frees single objects: its counters are saved and restored per level.
//
// Each array has a one-past-the-last counter; record 0 is never used.
#pragma once

#include <cstdint>

#include "shell/world_store_records.h"

extern uint16_t next_object;
extern uint16_t next_object_point;
extern uint16_t next_object_face;
extern uint16_t next_object_face4;
extern uint16_t next_texture;
extern uint16_t next_face_texture;
extern uint16_t next_anim_tmap;

// The scale applied to prototype points (64 = full size).
extern uint16_t object_scale_x;
extern uint16_t object_scale_y;
extern uint16_t object_scale_z;

// Builds a copy of prototype |prototype| at (x, z) in map units with the given base height.
// Returns the new object's index (then `next_object` - 1), or 0 when nothing was built: x or z
// with bit 15 set, an unknown or damaged prototype, or an array full part-way (what was
// appended stays).
uint16_t create_world_object(uint16_t x, uint16_t z, int32_t prototype, uint16_t height);
// The same for a moving Thing's own object: it gets vertex normals of its own (the normals
// the build made for it are dropped) and the Thing as its owner.
uint16_t create_owned_world_object(uint16_t x, uint16_t z, int32_t prototype, uint16_t height,
                                   int16_t owner);

// Index of an equal record (the corners and page) in `face_textures` / `textures`, or 0.
uint16_t find_face_texture(const FaceTexture& texture);
uint16_t find_quad_texture(const QuadTexture& texture);
// Gives every frame of animated texture `anim` a texture record of its own. Returns false when
// `textures` filled up on the way.
bool copy_anim_tmap_textures(uint32_t anim);
// Turns a texture's corners by one place (corner k takes corner k + 1's texel); every frame of
// it when it is animated (bit 0x4000).
void rotate_texture_corners(uint16_t texture);
// Applies the object scale: each coordinate times its scale, >> 6.
void scale_point(ObjectPoint& point);
// 170/256 of the largest absolute point x or z of the object.
int32_t object_radius(uint32_t object);
// The largest point y of the object, at least 0.
int32_t object_top(uint32_t object);

void register_world_objects_world_state();
