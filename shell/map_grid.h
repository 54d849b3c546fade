// The city's grid of 128 x 128 map cells, `my_big_map` (a level array, loaded in place from the
// map file). Every cell heads the mapwho list of the objects standing on it.
//
// World positions are 32-bit with 65536 units to a cell; map units are world units >> 8 (256
// to a cell). Cell (cx, cz) is record cz x 128 + cx.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/level_arrays.h"

#pragma pack(push, 1)
struct MapCell {
    uint16_t texture;  // ground texture in the low 14 bits
    int16_t light_chain;
    uint8_t light;
    uint8_t cell_flags;  // kCellWater, ...
    int16_t corner_height;
    int16_t mapwho_head;  // + Thing, - SimpleThing, 0 empty
    int16_t col_vect_head;
    uint16_t light_level;
    uint8_t walk_area;  // cells with the same non-zero id are joined by a straight walk
    uint8_t cell_flags2;
    uint16_t column;  // low 12 bits index col_columns
};
#pragma pack(pop)

static_assert(sizeof(MapCell) == 18);
static_assert(offsetof(MapCell, texture) == 0);
static_assert(offsetof(MapCell, light_chain) == 2);
static_assert(offsetof(MapCell, cell_flags) == 5);
static_assert(offsetof(MapCell, corner_height) == 6);
static_assert(offsetof(MapCell, mapwho_head) == 8);
static_assert(offsetof(MapCell, col_vect_head) == 10);
static_assert(offsetof(MapCell, walk_area) == 14);
static_assert(offsetof(MapCell, cell_flags2) == 15);
static_assert(offsetof(MapCell, column) == 16);

inline constexpr uint8_t kCellNoHover = 0x08;  // cell_flags: no hovering vehicle goes there
inline constexpr uint8_t kCellWater = 0x10;
inline constexpr uint8_t kCellGroundGone = 0x80;  // cell_flags: the ground was blown away
inline constexpr uint16_t kCellColumnMask = 0x0FFF;
inline constexpr int32_t kMapCells = 128;
inline constexpr int32_t kMapWorldSize = kMapCells * 65536;

inline constexpr int32_t kCellUnits = 256;  // map units a cell
inline constexpr int32_t kMapUnitsSize = kMapCells * kCellUnits;
// The map whose city floats: what stands on it bobs with the swell.
inline constexpr uint16_t kBobbingMap = 9;
inline constexpr int32_t kLastMapUnit = kMapUnitsSize - 1;

// A cell's column and row, each 0 to 127.
inline bool cell_on_map(int32_t cx, int32_t cz) {
    return cx >= 0 && cx < kMapCells && cz >= 0 && cz < kMapCells;
}

// 0 <= x <= kLastMapUnit and 0 <= z <= kLastMapUnit, in map units.
inline bool map_point_on_map(int32_t x, int32_t z) {
    return x >= 0 && x <= kLastMapUnit && z >= 0 && z <= kLastMapUnit;
}

// 0 <= x < 128 cells and 0 <= z < 128 cells, in world units.
inline bool world_position_on_map(int32_t x, int32_t z) {
    return x >= 0 && x < kMapWorldSize && z >= 0 && z < kMapWorldSize;
}

inline MapCell& map_cell(int32_t cx, int32_t cz) {
    return my_big_map[cz * kMapCells + cx];
}

// The cell holding a world position that lies on the map.
inline MapCell& map_cell_at(int32_t x, int32_t z) {
    return map_cell(x >> 16, z >> 16);
}
