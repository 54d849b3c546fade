/*
 * Reads the two lists a map cell carries: its objects from mapwho_head and its wall links from
 * col_vect_head. Each walk has a limit, so a list that loops still ends.
 */
#include "sim/cell_walk.h"

#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_pools.h"
#include "sim/collision_vectors.h"

namespace {}  // namespace

CellContents things_on_cell(int32_t cell_x, int32_t cell_z) {
    CellContents contents;
    if (!cell_on_map(cell_x, cell_z) || my_big_map == nullptr) return contents;
    // An index that names no object ends the walk before it is stored.
    for (int32_t i = map_cell(cell_x, cell_z).mapwho_head;
         i != 0 && contents.count < kMaxCellWalk && (is_thing_index(i) || is_simple_thing_index(i));
         i = next_on_cell_list(i))
        contents.items[contents.count++] = static_cast<int16_t>(i);
    return contents;
}

bool still_on_cell(int16_t index, int32_t cell_x, int32_t cell_z) {
    int32_t x, z;
    if (is_thing_index(index)) {
        x = thing_at(index)->x;
        z = thing_at(index)->z;
    } else if (is_simple_thing_index(index)) {
        const SimpleThing* s = simple_thing_at(index);
        if (s->type == THING_TYPE_NONE) return false;
        x = s->x;
        z = s->z;
    } else {
        return false;
    }
    // The shift drops 8 fraction bits and 8 bits of place within the cell: 0x12345 lies in cell 1.
    // Position alone is not enough, as an unlinked object keeps its coordinates.
    return (x >> 16) == cell_x && (z >> 16) == cell_z && is_linked_on_mapwho(index) != 0;
}

bool cell_links_to(const MapCell& cell, uint16_t link) {
    if (link == 0 || col_vects_list == nullptr) return false;
    uint16_t at = static_cast<uint16_t>(cell.col_vect_head) & kColVectLinkIndexMask;
    for (int32_t seen = 0; at != 0 && seen < kMaxCellLinks; ++seen) {
        if (at == link) return true;
        at = col_vects_list[at].next & kColVectLinkIndexMask;
    }
    return false;
}
