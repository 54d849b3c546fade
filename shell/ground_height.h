// The height of the ground anywhere on the map, from the corner heights of the map cells.
// Inline: flying fragments, debris and people ask for it hundreds of times a turn.
#pragma once

#include <cstdint>

#include "shell/map_grid.h"

// The heights of a cell's four corners: its own (h00), and those of its neighbours in x (h10),
// in z (h01) and in both (h11). The last column and row have no neighbours: their missing
// corners are the cell's own.
struct CellCorners {
    int32_t h00, h10, h01, h11;
    // Level ground: as high all over the cell.
    bool level() const { return h00 == h10 && h00 == h01 && h00 == h11; }
};

// The cell must be on the map.
inline CellCorners cell_corners(int32_t cell_x, int32_t cell_z) {
    const int32_t nx = cell_x < kMapCells - 1 ? cell_x + 1 : cell_x;
    const int32_t nz = cell_z < kMapCells - 1 ? cell_z + 1 : cell_z;
    return {map_cell(cell_x, cell_z).corner_height, map_cell(nx, cell_z).corner_height,
            map_cell(cell_x, nz).corner_height, map_cell(nx, nz).corner_height};
}

// x and z in map units (256 to a cell); the height << 8, or 0 outside 0..32767. Each cell is
// split into two triangles along the diagonal where the fractions of x and z add up to 256.
inline int32_t ground_height_at(int32_t x, int32_t z) {
    if (x < 0 || x > 0x7FFF || z < 0 || z > 0x7FFF) return 0;
    const CellCorners corners = cell_corners(x >> 8, z >> 8);
    const auto [h00, h10, h01, h11] = corners;
    if (corners.level()) return h00 << 8;

    const int32_t fx = x & 255, fz = z & 255;
    int32_t h;
    if (fx + fz < 256) {
        h = h00 + (((h10 - h00) * fx) >> 8) + (((h01 - h00) * fz) >> 8);
    } else {
        h = h11 + (((h01 - h11) * (256 - fx)) >> 8) + (((h10 - h11) * (256 - fz)) >> 8);
    }
    return h << 8;
}
