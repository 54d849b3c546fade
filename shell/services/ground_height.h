// The height of the ground anywhere on the map, from the corner heights of the map cells.
#pragma once

#include <cstdint>

// x and z in map units (256 to a cell); the height << 8, or 0 outside 0..32767. Each cell is
// split into two triangles along the diagonal where the fractions of x and z add up to 256.
int32_t ground_height_at(int32_t x, int32_t z);

// The heights of a cell's four corners: its own (h00), and those of its neighbours in x (h10),
// in z (h01) and in both (h11). The last column and row have no neighbours: their missing
// corners are the cell's own. The cell must be on the map.
struct CellCorners {
    int32_t h00, h10, h01, h11;
    // Level ground: as high all over the cell.
    bool level() const { return h00 == h10 && h00 == h01 && h00 == h11; }
};
CellCorners cell_corners(int32_t cell_x, int32_t cell_z);
