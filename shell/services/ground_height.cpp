#include "shell/services/ground_height.h"

#include "shell/services/map_grid.h"

int32_t ground_height_at(int32_t x, int32_t z) {
    if (x < 0 || x > 0x7FFF || z < 0 || z > 0x7FFF) return 0;
    const int32_t cx = x >> 8, cz = z >> 8;
    // The last column and row have no neighbours: their missing corners are the cell's own.
    const int32_t nx = cx < kMapCells - 1 ? cx + 1 : cx;
    const int32_t nz = cz < kMapCells - 1 ? cz + 1 : cz;
    const int32_t h00 = map_cell(cx, cz).corner_height;
    const int32_t h10 = map_cell(nx, cz).corner_height;
    const int32_t h01 = map_cell(cx, nz).corner_height;
    const int32_t h11 = map_cell(nx, nz).corner_height;
    if (h00 == h10 && h00 == h01 && h00 == h11) return h00 << 8;

    const int32_t fx = x & 255, fz = z & 255;
    int32_t h;
    if (fx + fz < 256) {
        h = h00 + (((h10 - h00) * fx) >> 8) + (((h01 - h00) * fz) >> 8);
    } else {
        h = h11 + (((h01 - h11) * (256 - fx)) >> 8) + (((h10 - h11) * (256 - fz)) >> 8);
    }
    return h << 8;
}
