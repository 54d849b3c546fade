// The world 3D store's records as the route requests read them (walk faces and their
// points), and the ground height. A least stand-in until the 3D store is built.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct WorldObject {
    uint16_t first_face;
    uint16_t face_count;
    uint8_t reserved_4[2];
    uint16_t first_quad;
    uint16_t quad_count;
    int16_t owner;
    uint16_t normal_start;
    uint16_t base_height;
    uint16_t normal_end;
    uint8_t reserved_18[2];
    int16_t x;
    int16_t z;
    uint16_t first_point;
    uint16_t last_point;
    uint8_t view_bytes[8];
};
static_assert(sizeof(WorldObject) == 36);
static_assert(offsetof(WorldObject, x) == 20);

struct ObjectPoint {
    int16_t reserved_0;
    int16_t x;
    int16_t y;
    int16_t z;
    int16_t reserved_8;
};
static_assert(sizeof(ObjectPoint) == 10);

struct ObjectFace {
    uint16_t point[3];
    uint16_t texture;
    uint8_t flags;
    uint8_t reserved_9;
    int16_t reserved_10;
    uint16_t object;
    uint16_t vertex_normal[3];
    int16_t cleared[3];
    uint16_t face_normal;
    int16_t walk_header;
    uint16_t mesh_triangle;
};
static_assert(sizeof(ObjectFace) == 32);
static_assert(offsetof(ObjectFace, object) == 12);
static_assert(offsetof(ObjectFace, mesh_triangle) == 30);

struct ObjectFace4 {
    uint16_t point[4];
    uint16_t texture;
    uint8_t flags;
    uint8_t key;
    int16_t reserved_12;
    uint16_t object;
    uint16_t vertex_normal[4];
    int16_t cleared[4];
    uint16_t face_normal;
    int16_t walk_header;
    uint16_t mesh_triangle[2];  // first half (p0, p1, p2), far half (p3, p1, p2)
};
static_assert(sizeof(ObjectFace4) == 40);
static_assert(offsetof(ObjectFace4, object) == 14);
static_assert(offsetof(ObjectFace4, walk_header) == 34);
static_assert(offsetof(ObjectFace4, mesh_triangle) == 36);
#pragma pack(pop)

extern WorldObject* objects;
extern ObjectPoint* object_points;
extern ObjectFace* object_faces;
extern ObjectFace4* object_faces4;
extern uint16_t next_object;
extern uint16_t next_object_point;
extern uint16_t next_object_face;
extern uint16_t next_object_face4;

// Ground height at a map point (map units), shifted left by 8.
int32_t ground_height_at(int32_t x, int32_t z);
