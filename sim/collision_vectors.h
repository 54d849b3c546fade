// Walls as collision vectors: short vertical segments in map units, each entered in the lists
// of the map cells it passes, so that a test looks only at the lists of the cells it touches.
// The map file brings both stores; the spare records behind the map's own form two free
// lists, threaded through a free vector's `face` and a free link's `next`.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapCell;

#pragma pack(push, 1)
struct ColVect {
    int16_t x1, y1, z1;
    int16_t x2, y2, z2;
    int16_t face;  // + object_faces triangle, - object_faces4 quad, 0 none; free: next free
};
struct ColVectLink {
    uint16_t col_vect;
    uint16_t next;  // low 15 bits the next link of the cell, 0 = end; bit 15: skip this wall
    int16_t owner;  // the owning Thing; a razor wire's negated Thing index
};
#pragma pack(pop)
static_assert(sizeof(ColVect) == 14);
static_assert(offsetof(ColVect, face) == 12);
static_assert(sizeof(ColVectLink) == 6);
static_assert(offsetof(ColVectLink, next) == 2);
static_assert(offsetof(ColVectLink, owner) == 4);

inline constexpr uint16_t kColVectLinkSkip = 0x8000;
inline constexpr uint16_t kColVectLinkIndexMask = 0x7FFF;

extern uint16_t free_col_vect;       // 0 = empty
extern uint16_t free_col_vect_link;  // 0 = empty

// The link and the vector it names, or null when the index lies outside its store.
ColVectLink* col_vect_link_at(uint32_t link);
ColVect* col_vect_at(uint32_t vector);
// The head of the cell's list, 0 for a cell off the grid.
uint16_t cell_col_vect_head(int32_t cx, int32_t cz);

// Unlinks every link of the cell of (x, z) that names the vector; nothing off the grid.
void remove_col_vect_links(int32_t x, int32_t z, uint16_t vector);
// Takes the vector (ends in map units) out of every cell along it and frees it.
void remove_col_vect(int32_t x1, int32_t z1, int32_t x2, int32_t z2, uint16_t vector);
// Takes the first link of the cell's list that the Thing owns off the list: 1, or 0 when the
// cell holds none.
int32_t remove_owner_link(MapCell& cell, int16_t owner);
// The first link of the cell whose wall the segment crosses: positive when the wall stops a
// shot, negated when it lets it through; 0 when none is crossed.
int32_t find_wall_crossing(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t cx, int32_t cz);
// 0 when a wall of the first end's cell lies along the segment (either way round), else 1.
int32_t check_col_vect_clear(int32_t x1, int32_t z1, int32_t x2, int32_t z2);

void register_collision_vectors_world_state();
