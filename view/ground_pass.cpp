/*
 * Builds the ground of the ordinary view as tiles in the draw list. draw_ground walks the cells
 * around the camera row by row, projects each row's corners and joins them with the row before
 * into tiles, which are lit, sorted by depth and queued. The start of a corner, its light and the
 * filling of a tile are shared with the fly-over. Filling a tile also records its corners' light
 * in ground_corner_light, from which ground_light_at reads the brightness at any map position.
 */
#include "view/ground_pass.h"

#include <algorithm>
#include <bit>

#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/light_dynamic.h"
#include "view/lighting.h"
#include "view/poly_mode.h"
#include "view/projection.h"

const int16_t water_wave_table[kWaveTableSize] = {
    -28, -27, -25, -22, -18, -13, -7, 0,  7,   13,  18,  22,  25,  27,  28,  29,
    28,  27,  22,  18,  13,  7,   0,  -7, -13, -18, -22, -25, -27, -28, -29, -28};
const int16_t sway_table[kWaveTableSize] = {-28, -24, -21, -17, -14, -10, -7,  -3,  0,   4,  7,
                                            11,  14,  18,  21,  24,  28,  24,  21,  18,  14, 11,
                                            7,   4,   0,   -3,  -7,  -10, -14, -17, -21, -24};

// One entry per cell corner, at row * 128 + column. fill_floor_tile writes it, so a corner is
// refreshed only when a tile that uses it is made.
uint8_t ground_corner_light[128 * 128] = {};

namespace {

constexpr uint8_t kCellFullBright = 0x01;
constexpr uint8_t kCellSways = 0x40;
constexpr uint8_t kCellAltTexture = 0x20;
constexpr uint8_t kCellGroundGone = 0x80;
constexpr uint16_t kTextureSplitFlipped = 0x4000;
constexpr int32_t kTileDepthBias = kBucketDepthOffset + 200;
constexpr int32_t kRaisedExtraDepth = 2500, kFlatExtraDepth = 3500;
constexpr uint16_t kFullBrightShade = 0x3F00;

using Corner = GroundCorner;

// The two corner rows take turns by the parity of the row number. Once full is set, draw_ground
// makes no more tiles.
struct GroundPass {
    int32_t cells_x = 0;
    Corner rows[2][kMaxViewCells + 1];
    bool full = false;
};

void build_corner(Corner& c, int32_t x, int32_t z) {
    const int32_t h = start_ground_corner(c, x, z);
    ProjectedPoint p{};
    p.X = x - camera_x;
    p.Y = projection_height(h, CameraHeightRule::kPlain);
    p.Z = z - camera_z;
    project_point(&p);
    c.sx = static_cast<int16_t>(p.sx);
    c.sy = static_cast<int16_t>(p.sy);
    c.depth = p.Z;
    c.clip = p.flags;
}

// The corner's light: the view light map, its wave, its level and its quick lights.
int32_t corner_shade(Corner& c, int32_t row, int32_t column, int32_t cells_x) {
    // Neighbouring tiles share corners, so the light is worked out once; start_ground_corner marks
    // it as pending with -1.
    if (c.shade >= 0) return c.shade;
    const int32_t s = view_light_at(row * cells_x + column) * 256 + corner_light(c);
    // Never below 0, or the stored light would look like the pending mark.
    c.shade = std::max(0, cap_light(s));
    return c.shade;
}

// Hidden when all four corners are past the same side, when the tile is off the map or in its
// first column, or when the cell's ground is gone, which the show-everything mode ignores.
bool tile_hidden(const Corner& a, const Corner& b, const Corner& d, const Corner& c) {
    if (a.clip & b.clip & d.clip & c.clip & CLIP_SIDES) return true;
    if (a.x < 1 || a.x >= kMapUnitsSize || c.z < 1 || c.z >= kMapUnitsSize) return true;
    return view_mode != kViewModeEverything &&
           (map_cell(a.x >> 8, a.z >> 8).cell_flags & kCellGroundGone);
}

int32_t tile_bucket(Corner* const (&corners)[4], const MapCell& cell) {
    // The farthest corner decides the bucket. The sum is 64-bit, so a large depth cannot overflow
    // before it is clamped.
    int32_t depth = corners[0]->depth;
    for (int k = 1; k < 4; ++k) depth = std::max(depth, corners[k]->depth);
    int64_t bucket = int64_t{depth} + kTileDepthBias;
    if (cell.texture & kTextureExtraDepth)
        bucket += cell.corner_height > 0 ? kRaisedExtraDepth : kFlatExtraDepth;
    if (bucket < 1) return 1;
    return bucket >= kDepthBuckets ? kLastTileBucket : static_cast<int32_t>(bucket);
}

void make_tile(GroundPass& pass, int32_t row, int32_t column) {
    // Going round the tile: a and b come from the previous row, d and c from the current one.
    Corner& a = pass.rows[(row - 1) & 1][column];
    Corner& b = pass.rows[(row - 1) & 1][column + 1];
    Corner& d = pass.rows[row & 1][column + 1];
    Corner& c = pass.rows[row & 1][column];
    if (tile_hidden(a, b, d, c)) return;
    if (floor_tile_count + 2 > int64_t{floor_tile_capacity()} ||
        draw_list_count >= draw_list_capacity()) {
        pass.full = true;  // the rest of the frame's ground is dropped
        return;
    }
    Corner* corners[4] = {&a, &b, &d, &c};
    const int32_t columns[4] = {column, column + 1, column + 1, column};
    const int32_t rows[4] = {row - 1, row - 1, row, row};
    // Lighting waits until the tile is known to be visible and to have room. It must come before
    // fill_floor_tile, which copies the shades.
    for (int k = 0; k < 4; ++k) corner_shade(*corners[k], rows[k], columns[k], pass.cells_x);
    const uint8_t kind = fill_floor_tile(floor_tiles[floor_tile_count], corners);
    const MapCell& cell = map_cell(a.x >> 8, a.z >> 8);
    queue_draw_entry(kind, floor_tile_count, tile_bucket(corners, cell));
    ++floor_tile_count;
}

}  // namespace

// Corners on the map's outer edge have no cell of their own and borrow the nearest one: column 128
// reads cell 127, and -1 reads cell 0.
MapCell& corner_cell(int32_t x, int32_t z) {
    return map_cell(std::clamp(x >> 8, 0, kMapCells - 1), std::clamp(z >> 8, 0, kMapCells - 1));
}

// Prepares a corner for projection and lighting and returns its ground height. Flat-ground mode
// leaves early with height 0 and no wave.
int32_t start_ground_corner(GroundCorner& c, int32_t x, int32_t z) {
    c.x = x;
    c.z = z;
    c.wave_shade = 0;
    c.shade = -1;
    if (view_mode == kViewModeFlatGround) return 0;
    const MapCell& cell = corner_cell(x, z);
    int32_t h = cell.corner_height * 8;
    if (cell.cell_flags & kCellWater) {
        const WaterWave w = water_wave(x, z, game_turn);
        // A corner height of 10 gives 80, and a wave of -3 brings it down to 68.
        h += 4 * w.height;
        c.wave_shade = w.shade;
    } else if (cell.cell_flags & kCellSways) {
        // The swaying depends on the turn alone, so all such corners rise and fall together; water
        // takes precedence where both flags are set.
        h += sway_table[game_turn & 31];
    }
    return h;
}

int32_t corner_light(const GroundCorner& c) {
    const MapCell& cell = corner_cell(c.x, c.z);
    return c.wave_shade + 256 + cell.light_level * 128 + quick_light_sum(cell.light_chain);
}

// The corners must be projected and lit already, and the first must lie on the map, since it picks
// the cell. The return value is the draw-list kind, which tells which way the tile is split.
uint8_t fill_floor_tile(FloorTile& tile, GroundCorner* const (&corners)[4]) {
    const GroundCorner& a = *corners[0];
    const MapCell& cell = map_cell(a.x >> 8, a.z >> 8);
    for (int k = 0; k < 4; ++k) {
        const GroundCorner& corner = *corners[k];
        tile.sx[k] = corner.sx;
        tile.sy[k] = corner.sy;
        tile.shade[k] = static_cast<uint16_t>(corner.shade);
        // A tile at the map's edge has corners beyond the last column or row, whose index would
        // fall on another corner's entry or past the array.
        if (map_point_on_map(corner.x, corner.z))
            ground_corner_light[(corner.z >> 8) * kMapCells + (corner.x >> 8)] =
                uint8_t(corner.shade >> 9);
    }
    if (cell.texture != 0) {
        // The same word holds the split and extra-depth flags, so the texture number has to be
        // masked out.
        tile.texture = cell.texture & kTextureIndexBits;
        tile.mode = (cell.cell_flags & kCellAltTexture) ? POLY_TRANSLUCENT_LIT_TEXTURED_UNDER
                                                        : POLY_TEXTURED_SHADED;
    } else {
        tile.texture = 0;
        tile.mode = POLY_FLAT_SHADED;
        tile.colour = colour_grey_32;  // the plain ground colour
    }
    // Comes after the corners' light was recorded, so full brightness changes this tile only and
    // not what ground_light_at returns.
    if (cell.cell_flags & kCellFullBright) {
        for (int k = 0; k < 4; ++k) tile.shade[k] = kFullBrightShade;
    }
    tile.cell_flags = cell.cell_flags;
    tile.cell_byte = cell.cell_flags2;
    tile.overlay = static_cast<uint8_t>(cell.column >> 12);
    tile.cell = static_cast<uint16_t>((a.z >> 8) * kMapCells + (a.x >> 8));
    return (cell.texture & kTextureSplitFlipped) ? DRAW_GROUND_TILE_FLIPPED : DRAW_GROUND_TILE;
}

// Blends the light over one of the two triangles of a cell, split where fx + fz reaches 256. With
// 20, 28 to the right, 24 below, and fx 64, fz 128, the result is 20 + 2 + 2 = 24. Off the map it
// is 0.
uint8_t ground_light_at(int32_t x, int32_t z) {
    if (x < 0 || x >= kMapUnitsSize || z < 0 || z >= kMapUnitsSize) return 0;
    const int32_t cx = x >> 8, cz = z >> 8;
    const int32_t nx = std::min(cx + 1, kMapCells - 1), nz = std::min(cz + 1, kMapCells - 1);
    auto light = [](int32_t lx, int32_t lz) {
        return int32_t{ground_corner_light[lz * kMapCells + lx]};
    };
    const int32_t l00 = light(cx, cz), l10 = light(nx, cz), l01 = light(cx, nz),
                  l11 = light(nx, nz);
    const int32_t fx = x & 255, fz = z & 255;
    const int32_t l =
        fx + fz < 256 ? l00 + (((l10 - l00) * fx) >> 8) + (((l01 - l00) * fz) >> 8)
                      : l11 + (((l01 - l11) * (256 - fx)) >> 8) + (((l10 - l11) * (256 - fz)) >> 8);
    return static_cast<uint8_t>(std::clamp(l, 0, 63));
}

WaterWave water_wave(int32_t x, int32_t z, uint32_t turn) {
    // Every water corner gets a wave speed of its own from its cell's column and row.
    const uint32_t mix =
        std::rotr(0xA7B4D8ACu, (x >> 8) & 31) ^ std::rotl(0x5D3BA6C3u, (z >> 8) & 31);
    // The divisor lies between 140 and 267, never 0, so a corner's own wave takes that many turns
    // to run through the table once.
    const uint32_t own = ((turn << 5) / ((mix & 0x7F) + 140)) & 31;
    // Two waves travel along x and z, two table entries apart from one cell to the next, and the
    // third is the corner's own.
    const int32_t w = (water_wave_table[((x >> 7) + turn) & 31] +
                       water_wave_table[((z >> 7) + turn) & 31] + water_wave_table[own]) >>
                      3;
    // Table values stay within -29 and 29, so w lies between -11 and 10 and the shade between
    // 10752 and 21504, never negative.
    return {w, (w + 32) << 9};
}

void draw_ground() {
    static GroundPass pass;
    pass.full = false;
    // Limited to the size of the corner rows, which hold one corner more than there are cells.
    pass.cells_x = std::min<int32_t>(view_cells_x, kMaxViewCells);
    const int32_t cells_z = std::min<int32_t>(view_cells_z, kMaxViewCells);
    // Half the view to the left of the camera's cell: x 0x2080 with 20 cells gives 8192 - 2560 =
    // 5632, column 22. The 16-bit cast turns positions from 0x8000 up into negative ones.
    const int32_t x0 = static_cast<int16_t>(camera_x & 0xFF00) - pass.cells_x * 128;
    const int32_t z0 = std::max(0, (camera_z & 0xFF00) - cells_z * 128);
    for (int32_t row = 0; row < cells_z && !pass.full; ++row) {
        const int32_t z = z0 + row * kCellUnits;
        if (z >= kMapUnitsSize) break;
        Corner* corners = pass.rows[row & 1];
        for (int32_t column = 0; column <= pass.cells_x; ++column) {
            build_corner(corners[column], x0 + column * kCellUnits, z);
            if (row == 0) corner_shade(corners[column], row, column, pass.cells_x);
        }
        // Row 0 has nothing before it to join with, so n rows of corners give n - 1 rows of tiles.
        for (int32_t column = 0; row > 0 && column < pass.cells_x && !pass.full; ++column)
            make_tile(pass, row, column);
    }
}
