/*
 * Splits a map position into a cell and a fraction within it, then interpolates between three of
 * the cell's corner heights.
 */
#include "shell/services/ground_height.h"

#include "shell/services/map_grid.h"

CellCorners cell_corners(int32_t cell_x, int32_t cell_z) {
    const int32_t nx = cell_x < kMapCells - 1 ? cell_x + 1 : cell_x;
    const int32_t nz = cell_z < kMapCells - 1 ? cell_z + 1 : cell_z;
    return {map_cell(cell_x, cell_z).corner_height, map_cell(nx, cell_z).corner_height,
            map_cell(cell_x, nz).corner_height, map_cell(nx, nz).corner_height};
}

int32_t ground_height_at(int32_t x, int32_t z) {
    // The upper bound keeps x >> 8 and z >> 8 at 127 or less, the last cell.
    if (x < 0 || x > 0x7FFF || z < 0 || z > 0x7FFF) return 0;
    const CellCorners corners = cell_corners(x >> 8, z >> 8);
    const auto [h00, h10, h01, h11] = corners;
    if (corners.level()) return h00 << 8;

    const int32_t fx = x & 255, fz = z & 255;
    int32_t h;
    if (fx + fz < 256) {
        // With h00 = 10, h10 = 20, h01 = 30, fx = 128 and fz = 64 this is 10 + 5 + 5 = 20,
        // returned as 5120.
        h = h00 + (((h10 - h00) * fx) >> 8) + (((h01 - h00) * fz) >> 8);
    } else {
        h = h11 + (((h01 - h11) * (256 - fx)) >> 8) + (((h10 - h11) * (256 - fz)) >> 8);
    }
    return h << 8;
}
