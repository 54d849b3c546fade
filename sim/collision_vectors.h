// The collision vectors' free lists, threaded through the spare records behind the map's own.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapCell;

// One entry of a cell's list of walls (`col_vects_list`).
#pragma pack(push, 1)
struct ColVectLink {
    uint16_t col_vect;
    uint16_t next;  // low 15 bits the next link of the cell (0 = end); bit 15 a disabled wall
    int16_t owner;  // the building owning the wall; a wire's negated Thing index
};
#pragma pack(pop)
static_assert(sizeof(ColVectLink) == 6);
static_assert(offsetof(ColVectLink, next) == 2);
static_assert(offsetof(ColVectLink, owner) == 4);

inline constexpr uint16_t kColVectLinkIndexMask = 0x7FFF;

extern uint16_t free_col_vect;       // through ColVect +12, 0 = empty
extern uint16_t free_col_vect_link;  // through ColVectLink +2, 0 = empty

// Takes the first link of the cell's list that the Thing owns off the list: 1, or 0 when the
// cell holds none.
int32_t remove_owner_link(MapCell& cell, int16_t owner);
