// Records of the world 3D store: objects, their points, triangles and quads, texture records,
// surface normals, animated textures and rotation matrices. The map file, the level file and
// the prototypes file carry them as they stand, so each is a packed little-endian image.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian images");

#pragma pack(push, 1)

struct WorldObject {
    uint16_t first_face;  // into object_faces
    uint16_t face_count;
    uint8_t bytes_4[2];
    uint16_t first_quad;  // into object_faces4
    uint16_t quad_count;
    int16_t owner;  // Thing index
    // A fresh object holds x modulo 256 and its base height here; computing its vertex
    // normals turns them into its first vertex normal and the end of its vertex normals.
    uint16_t first_vertex_normal;
    uint16_t base_height;
    uint16_t z_low;  // a fresh object's z modulo 256
    uint8_t bytes_18[2];
    int16_t x;  // map units
    int16_t z;
    uint16_t first_point;   // into object_points
    uint16_t last_point;    // inclusive
    uint8_t view_bytes[8];  // kept by the 3D view and the destruction code
};

struct ObjectPoint {
    uint16_t screen_point;  // written by the 3D view every frame
    int16_t x, y, z;        // object space, y up
    uint8_t byte_8;
    uint8_t clip_flags;  // written by the 3D view every frame
};

struct ObjectFace {
    uint16_t points[3];
    uint16_t texture;  // into face_textures, 0 = none
    uint8_t flags;     // kObjectFaceWalkable, kObjectFacePrivateTexture, ...
    uint8_t mode;
    int16_t colour;
    uint16_t object;  // owning WorldObject
    uint16_t vertex_normals[3];
    int16_t light_chains[3];  // cleared when built
    uint16_t normal;          // into normals
    int16_t walk_header;
    uint16_t mesh_triangle;  // the walking-mesh triangle lying on the face
};

struct ObjectFace4 {
    uint16_t points[4];
    uint16_t texture;  // into textures, or the animation of an animated quad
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

inline constexpr uint8_t kObjectFaceWalkable = 0x04;
inline constexpr uint8_t kObjectFacePrivateTexture = 0x10;
inline constexpr uint8_t kObjectFaceAnimated = 0x20;  // quads only

// Corner k of a texture has texel (u[k], v[k]) on its page (256 x 256).
struct QuadTexture {
    struct Corner {
        uint8_t u, v;
    } corners[4];
    uint8_t page;
    uint8_t bytes_9[9];
};

struct FaceTexture {
    QuadTexture::Corner corners[3];
    uint8_t page;
    uint8_t bytes_7[9];
};

// A unit normal at length 256; `light` is the lighting's cache (-1 = not yet worked out).
struct Normal {
    int32_t x, y, z;
    int32_t light;
};

struct AnimTmap {
    uint16_t texture;  // the textures record that shows the animation
    uint16_t frames[10];
    uint8_t durations[12];
    uint8_t current_frame;
    uint8_t last_frame;
    uint16_t timer;
    uint8_t bytes_38[16];
};

// 2.14 fixed point (0x4000 = 1.0), m[row][column].
struct RotationMatrix {
    int32_t m[3][3];
};

#pragma pack(pop)

static_assert(sizeof(WorldObject) == 36);
static_assert(offsetof(WorldObject, first_face) == 0);
static_assert(offsetof(WorldObject, face_count) == 2);
static_assert(offsetof(WorldObject, first_quad) == 6);
static_assert(offsetof(WorldObject, quad_count) == 8);
static_assert(offsetof(WorldObject, owner) == 10);
static_assert(offsetof(WorldObject, first_vertex_normal) == 12);
static_assert(offsetof(WorldObject, base_height) == 14);
static_assert(offsetof(WorldObject, z_low) == 16);
static_assert(offsetof(WorldObject, x) == 20);
static_assert(offsetof(WorldObject, z) == 22);
static_assert(offsetof(WorldObject, first_point) == 24);
static_assert(offsetof(WorldObject, last_point) == 26);
static_assert(offsetof(WorldObject, view_bytes) == 28);

static_assert(sizeof(ObjectPoint) == 10);
static_assert(offsetof(ObjectPoint, x) == 2);
static_assert(offsetof(ObjectPoint, y) == 4);
static_assert(offsetof(ObjectPoint, z) == 6);

static_assert(sizeof(ObjectFace) == 32);
static_assert(offsetof(ObjectFace, texture) == 6);
static_assert(offsetof(ObjectFace, flags) == 8);
static_assert(offsetof(ObjectFace, mode) == 9);
static_assert(offsetof(ObjectFace, colour) == 10);
static_assert(offsetof(ObjectFace, object) == 12);
static_assert(offsetof(ObjectFace, vertex_normals) == 14);
static_assert(offsetof(ObjectFace, light_chains) == 20);
static_assert(offsetof(ObjectFace, normal) == 26);
static_assert(offsetof(ObjectFace, walk_header) == 28);
static_assert(offsetof(ObjectFace, mesh_triangle) == 30);

static_assert(sizeof(ObjectFace4) == 40);
static_assert(offsetof(ObjectFace4, texture) == 8);
static_assert(offsetof(ObjectFace4, flags) == 10);
static_assert(offsetof(ObjectFace4, key) == 11);
static_assert(offsetof(ObjectFace4, colour) == 12);
static_assert(offsetof(ObjectFace4, object) == 14);
static_assert(offsetof(ObjectFace4, vertex_normals) == 16);
static_assert(offsetof(ObjectFace4, light_chains) == 24);
static_assert(offsetof(ObjectFace4, normal) == 32);
static_assert(offsetof(ObjectFace4, walk_header) == 34);
static_assert(offsetof(ObjectFace4, mesh_triangles) == 36);

static_assert(sizeof(QuadTexture) == 18);
static_assert(offsetof(QuadTexture, page) == 8);
static_assert(sizeof(FaceTexture) == 16);
static_assert(offsetof(FaceTexture, page) == 6);

static_assert(sizeof(Normal) == 16);
static_assert(offsetof(Normal, light) == 12);

static_assert(sizeof(AnimTmap) == 54);
static_assert(offsetof(AnimTmap, frames) == 2);
static_assert(offsetof(AnimTmap, durations) == 22);
static_assert(offsetof(AnimTmap, current_frame) == 34);
static_assert(offsetof(AnimTmap, last_frame) == 35);
static_assert(offsetof(AnimTmap, timer) == 36);

static_assert(sizeof(RotationMatrix) == 36);
