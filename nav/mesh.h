// The walking meshes: triangulations of the ground plane with passability per triangle and
// per triangle side, held in ten slots of which slot 0 is the working copy every operation
// acts on. Mesh points are in map units (256 to a cell); queries take world units (map
// units shifted left by 8).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One slot of the table, stored as is in the map file. `triangles` and `points` hold linear
// addresses of the emulated address space (meaningless in the file).
struct Triangulation {
    int32_t in_use;
    int32_t set_up;
    int32_t last_found;
    int32_t next_new_triangle;
    int32_t triangles_in_use;
    int32_t free_triangle_head;
    int32_t top_triangle_base;
    int32_t triangle_capacity;
    uint32_t triangles;
    int32_t next_new_point;
    int32_t points_in_use;
    int32_t free_point_head;
    int32_t top_point_base;
    int32_t point_capacity;
    uint32_t points;
};

struct MeshTriangle {
    uint16_t point[3];
    int16_t neighbour[3];  // on a free triangle entry 0 links the free list
    int16_t link;          // extra link reached through one of the edges; -1 none
    uint8_t kind;          // 255 = free
    uint8_t edge_flags;
};

struct MeshPoint {
    int32_t x;
    int32_t y;  // kFreePointY on a free point, whose x then holds the next free point
};
#pragma pack(pop)

static_assert(sizeof(Triangulation) == 60);
static_assert(offsetof(Triangulation, last_found) == 8);
static_assert(offsetof(Triangulation, top_triangle_base) == 24);
static_assert(offsetof(Triangulation, triangles) == 32);
static_assert(offsetof(Triangulation, next_new_point) == 36);
static_assert(offsetof(Triangulation, top_point_base) == 48);
static_assert(offsetof(Triangulation, points) == 56);
static_assert(sizeof(MeshTriangle) == 16);
static_assert(offsetof(MeshTriangle, neighbour) == 6);
static_assert(offsetof(MeshTriangle, link) == 12);
static_assert(offsetof(MeshTriangle, kind) == 14);
static_assert(offsetof(MeshTriangle, edge_flags) == 15);
static_assert(sizeof(MeshPoint) == 8);

inline constexpr uint8_t kTriangleFree = 255;
inline constexpr uint8_t kKindOffroadBarrier = 0x01;
inline constexpr uint8_t kKindImpassable = 0x06;
inline constexpr uint8_t kKindFlyingBarrier = 0x08;

inline constexpr uint8_t kEdgeOpenMask = 0x07;     // bit i: edge i may be crossed leaving
inline constexpr uint8_t kEdgeLinkOpen = 0x08;     // the extra link may be followed
inline constexpr uint8_t kEdgeLinkPortal0 = 0x10;  // << i: the link leads out across edge i

inline constexpr int32_t kFreePointY = INT32_MIN;
inline constexpr int32_t kTriangulationSlots = 10;
// Every triangle index must fit the search arrays.
inline constexpr int32_t kMaxMeshTriangles = 8000;
inline constexpr int32_t kMaxMeshPoints = 65535;
// Mesh coordinates stay within this many map units of the origin, so that world units fit
// 32 bits and map-unit products fit 64.
inline constexpr int32_t kMeshCoordinateLimit = 1 << 23;

inline constexpr int32_t kStandardSquareLow = -4096;
inline constexpr int32_t kStandardSquareHigh = 37376;

extern Triangulation triangulations[kTriangulationSlots];
extern int32_t current_triangulation;
extern int32_t triangulations_initialised;

// Host views of the working copy's arrays, kept in step with its two array words; null when
// the working copy has no arrays.
extern MeshTriangle* mesh_triangles;
extern MeshPoint* mesh_points;

// Entry i + 1 is the index after i, entry i + 2 the one before.
inline constexpr int32_t kNextIndex[6] = {0, 1, 2, 0, 1, 2};
inline int32_t next_corner(int32_t i) {
    return kNextIndex[i + 1];
}
inline int32_t previous_corner(int32_t i) {
    return kNextIndex[i + 2];
}

inline Triangulation& working_mesh() {
    return triangulations[0];
}
inline bool mesh_has_arrays() {
    return mesh_triangles != nullptr && mesh_points != nullptr;
}
inline bool is_triangle_index(int32_t t) {
    return t >= 0 && t < triangulations[0].triangle_capacity;
}

// Selection and storage.
void triangulation_select(int32_t id);
void clear_triangulations();
// Gives slot id zero-filled arrays for count triangles and count / 2 points from the memory
// manager. False when the id or count is unusable or the memory is not to be had.
bool allocate_triangulation(int32_t id, int32_t count);
// Brings the host views up to date after the working copy's array words changed.
void refresh_working_arrays();

// The empty meshes. reset_triangulation refuses (false) a square outside the coordinate
// limit or arrays too small for its two triangles and four points.
bool reset_triangulation(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void reset_top_blocks();
int32_t allocate_top_point();  // -1 when the point array is full
bool init_triangulation();

// Element lists; the allocators give -1 when the array is full.
int32_t allocate_mesh_triangle();
void free_mesh_triangle(int32_t t);
int32_t allocate_mesh_point();
void free_mesh_point(int32_t p);
// True when triangles and points more can still be handed out.
bool mesh_has_room(int32_t triangles, int32_t points);

// Orientation of three points: +1, 0 or -1, exact.
int32_t orientation(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py);
// Corner c of triangle t, in map units and in world units.
inline const MeshPoint& corner_point(int32_t t, int32_t c) {
    return mesh_points[mesh_triangles[t].point[c]];
}
inline int32_t to_world(int32_t map_units) {
    return static_cast<int32_t>(static_cast<uint32_t>(map_units) << 8);
}

// Queries.
int32_t neighbour_slot(int32_t t, int32_t n);
// The side of a through which b is reached, in world units (first the left, then the right
// point); -42 when b is neither a neighbour nor a flagged extra link of a.
int32_t edge_points1(int32_t a, int32_t b, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
int64_t triangle_area2(int32_t t);

// Collapses: blocking roof triangles and reopening ground edges.
void block_triangle(int32_t t);
void open_edges_in_rect(int32_t x0, int32_t z0, int32_t x1, int32_t z1);

// Passability of a move from a triangle of one kind into one of another: 1 = may enter.
int32_t is_triangle_enterable(uint8_t kind_left, uint8_t kind_entered);
int32_t is_triangle_enterable_flying(uint8_t kind_left, uint8_t kind_entered);
int32_t is_triangle_enterable_offroad(uint8_t kind_left, uint8_t kind_entered);
