// The 128 x 128 map grid as navigation reads it. A least stand-in until the map grid is
// built: the cell record's layout and the grid's base.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MapCell {
    uint16_t texture;  // low 14 bits
    int16_t light_chain;
    uint8_t reserved_4;
    uint8_t cell_flags;
    int16_t corner_height;
    int16_t mapwho_head;
    int16_t col_vect_head;
    uint8_t reserved_12[2];
    uint8_t walk_area;
    uint8_t cell_flags2;
    uint16_t column;
};
#pragma pack(pop)
static_assert(sizeof(MapCell) == 18);
static_assert(offsetof(MapCell, corner_height) == 6);
static_assert(offsetof(MapCell, walk_area) == 14);
static_assert(offsetof(MapCell, cell_flags2) == 15);
static_assert(offsetof(MapCell, column) == 16);

inline constexpr int32_t kMapCells = 128;

// Cell (cx, cz) is my_big_map[cz * 128 + cx].
extern MapCell* my_big_map;
