// Stand-in until the world records are built: the map cell record and the grid's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/services/level_arrays.h"

#pragma pack(push, 1)
struct MapCell {
    uint16_t texture;  // ground texture in the low 14 bits
    int16_t light_chain;
    uint8_t light;
    uint8_t cell_flags;
    int16_t corner_height;
    int16_t mapwho_head;
    int16_t col_vect_head;
    uint16_t light_level;
    uint8_t walk_area;  // cells with the same non-zero id are joined by a straight walk
    uint8_t cell_flags2;
    uint16_t column;  // low 12 bits index col_columns
};
#pragma pack(pop)
static_assert(sizeof(MapCell) == 18);
static_assert(offsetof(MapCell, corner_height) == 6);
static_assert(offsetof(MapCell, walk_area) == 14);
static_assert(offsetof(MapCell, cell_flags2) == 15);
static_assert(offsetof(MapCell, column) == 16);

inline constexpr int32_t kMapCells = 128;

inline MapCell& map_cell(int32_t cx, int32_t cz) {
    return my_big_map[cz * kMapCells + cx];
}
