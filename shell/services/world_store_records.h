// Stand-in until the world records are built: the 3D store's records (file images) with the
// fields the walk-face points read.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct WorldObject {
    uint16_t first_face;
    uint16_t face_count;
    uint8_t bytes_4[2];
    uint16_t first_quad;
    uint16_t quad_count;
    int16_t owner;
    uint16_t first_vertex_normal;
    uint16_t base_height;
    uint16_t z_low;
    uint8_t bytes_18[2];
    int16_t x;  // map units
    int16_t z;
    uint16_t first_point;
    uint16_t last_point;
    uint8_t view_bytes[8];
};

struct ObjectPoint {
    uint16_t screen_point;
    int16_t x, y, z;  // object space, y up
    uint8_t byte_8;
    uint8_t clip_flags;
};

struct ObjectFace {
    uint16_t points[3];
    uint16_t texture;
    uint8_t flags;
    uint8_t mode;
    int16_t colour;
    uint16_t object;
    uint16_t vertex_normals[3];
    int16_t light_chains[3];
    uint16_t normal;
    int16_t walk_header;
    uint16_t mesh_triangle;  // the walking-mesh triangle lying on the face
};

struct ObjectFace4 {
    uint16_t points[4];
    uint16_t texture;
    uint8_t flags;
    uint8_t key;
    int16_t colour;
    uint16_t object;
    uint16_t vertex_normals[4];
    int16_t light_chains[4];
    uint16_t normal;
    int16_t walk_header;
    uint16_t mesh_triangles[2];  // of the first and the far half
};
#pragma pack(pop)

static_assert(sizeof(WorldObject) == 36);
static_assert(offsetof(WorldObject, x) == 20);
static_assert(sizeof(ObjectPoint) == 10);
static_assert(sizeof(ObjectFace) == 32);
static_assert(offsetof(ObjectFace, object) == 12);
static_assert(offsetof(ObjectFace, mesh_triangle) == 30);
static_assert(sizeof(ObjectFace4) == 40);
static_assert(offsetof(ObjectFace4, object) == 14);
static_assert(offsetof(ObjectFace4, mesh_triangles) == 36);
