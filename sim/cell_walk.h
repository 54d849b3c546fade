// Walks over what stands on a map cell, for handlers that may remove other objects of the
// cell (or the cell's walls) while they act: the walk acts on a copy of the list taken before,
// and each object is checked to be there still when its turn comes.
#pragma once

#include <cstdint>

// A walk of one cell's wall-vector links gives up after this many.
inline constexpr int32_t kMaxCellLinks = 200;

#include "shell/map_grid.h"
#include "shell/thing_pools.h"

inline constexpr int32_t kMaxCellWalk = 410;

struct CellContents {
    int16_t items[kMaxCellWalk];  // positive Things, negative SimpleThings, in list order
    int32_t count = 0;
    const int16_t* begin() const { return items; }
    const int16_t* end() const { return items + count; }
};

// The objects on the cell's mapwho list (at most kMaxCellWalk); none off the map.
CellContents things_on_cell(int32_t cell_x, int32_t cell_z);
// Whether nothing stands on the cell (none off the map): most cells of a wide area are empty,
// and this spares them the copy of a list.
inline bool nothing_on_cell(int32_t cell_x, int32_t cell_z) {
    return cell_x < 0 || cell_x >= kMapCells || cell_z < 0 || cell_z >= kMapCells ||
           my_big_map == nullptr || map_cell(cell_x, cell_z).mapwho_head == 0;
}
// The link after the object on its cell's mapwho list; 0 at the end, or when the index names
// no object (a damaged list ends there). Inline: the walks of wide areas take it for every
// object of every cell.
inline int32_t next_on_cell_list(int32_t index) {
    if (is_thing_index(index)) return thing_at(index)->mapwho_next;
    if (is_simple_thing_index(index)) return simple_thing_at(index)->mapwho_next;
    return 0;
}
// Whether the object is still in use and on that cell's list.
bool still_on_cell(int16_t index, int32_t cell_x, int32_t cell_z);
// Whether the link (0 never) is on the cell's list of walls.
bool cell_links_to(const MapCell& cell, uint16_t link);
