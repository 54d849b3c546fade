/*
 * Tests map points against the ground and built structure, and walks straight lines on behalf of
 * vehicles. A point test checks the ground first, then the structure mask of the quarter cell the
 * point falls in. Both traces share one template, which steps along the line and applies the
 * flying or the driving rule. Each kind records its point in its own global, overwritten by the
 * next trace of that kind.
 */
#include "sim/map_traces.h"

#include <cstdlib>

#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/world_state.h"
#include "sim/distances.h"

int32_t last_flyable_point[2] = {};
int32_t last_drivable_point[2] = {};

namespace {

constexpr uint32_t kFlyingStop = 1u << 6;
constexpr uint8_t kCellRoad = 0x08, kCellBlocked = 0x01, kCellOpen = 0x02;
constexpr int32_t kSteepStep = 25;
// One cell. This also keeps the step count in trace_line at 2 or more (256 >> 7), so its divisions
// have no zero divisor.
constexpr int32_t kShortestTrace = 256;

const ColColumn* column_of(const MapCell& cell) {
    const uint32_t index = cell.column & kCellColumnMask;
    if (index == 0 || col_columns == nullptr ||
        index >= level_array_capacity(LEVEL_ARRAY_COL_COLUMNS))
        return nullptr;
    return &col_columns[index];
}

// The quarter of the cell holding the point, in the order of the column masks.
int quarter_of(int32_t x, int32_t z) {
    const bool high_x = (x & 255) > 127, high_z = (z & 255) > 127;
    if (!high_z) return high_x ? 1 : 0;
    return high_x ? 2 : 3;
}

bool fails_flying(int32_t x, int32_t z) {
    if (!map_point_on_map(x, z)) return true;
    const ColColumn* column = column_of(map_cell(x >> 8, z >> 8));
    if (column == nullptr) return false;
    for (uint32_t mask : column->masks)
        if (mask & kFlyingStop) return true;
    return false;
}

// The order of the tests decides: a road cell passes even when it is also marked blocked or
// carries structure, while an open cell skips only the slope test.
bool fails_driving(int32_t x, int32_t z) {
    if (!map_point_on_map(x, z)) return true;
    const int32_t cx = x >> 8, cz = z >> 8;
    const MapCell& cell = map_cell(cx, cz);
    if (cell.cell_flags2 & kCellRoad) return false;
    if (cell.cell_flags2 & kCellBlocked) return true;
    if (column_of(cell) != nullptr) return true;
    if (cell.cell_flags2 & kCellOpen) return false;
    // Neighbours past the map's edge are the cell itself.
    const int32_t nx = cx + 1 < kMapCells ? cx + 1 : cx, nz = cz + 1 < kMapCells ? cz + 1 : cz;
    const int32_t h = cell.corner_height;
    for (const MapCell* n : {&map_cell(nx, cz), &map_cell(cx, nz), &map_cell(nx, nz)})
        if (std::abs(n->corner_height - h) > kSteepStep) return true;
    return false;
}

template <class Fails>
int32_t trace_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t* recorded, Fails fails) {
    const int32_t dx = x2 - x1, dz = z2 - z1;
    if (octagonal_distance(std::abs(dx), std::abs(dz)) < kShortestTrace) return 0;
    const int32_t steps = octagonal_distance(std::abs(dx), std::abs(dz)) >> 7;
    const int32_t sx = dx / steps, sz = dz / steps;
    // The step turned by a right angle and doubled: a step of (128, 0) gives (0, -256), so points
    // one cell to either side must pass too.
    const int32_t side_x = 2 * sz, side_z = -2 * sx;
    int32_t x = x1, z = z1;
    for (int32_t i = 0; i < steps; ++i) {
        if (fails(x, z) || fails(x + side_x, z + side_z) || fails(x - side_x, z - side_z)) return 0;
        // The record lags one step behind the tested point: from x1 = 0 with sx = 128, passing 384
        // records 256.
        recorded[0] = x - sx;
        recorded[1] = z - sz;
        x += sx;
        z += sz;
    }
    return kLineClear;
}

}  // namespace

int32_t below_ground(int32_t x, int32_t y, int32_t z) {
    if (!map_point_on_map(x, z)) return 0;
    return y < (ground_height_at(x, z) >> 8) ? -1 : 0;
}

int32_t point_blocked(int32_t x, int32_t y, int32_t z) {
    if (!map_point_on_map(x, z)) return 0;
    if (below_ground(x, y, z)) return -1;
    return structure_at(x, y, z);
}

int32_t structure_at(int32_t x, int32_t y, int32_t z) {
    const MapCell& cell = map_cell(x >> 8, z >> 8);
    const ColColumn* column = column_of(cell);
    if (column == nullptr) return 0;
    // Below the cell's corner but above the sloping ground counts as the lowest level.
    int32_t level = (y * 8 - cell.corner_height * 8) >> 7;
    if (level < 0) level = 0;
    if (level > 31) return 0;
    // Takes the point's level and the one above it: 40 above the corner is level 320 >> 7 = 2, and
    // 3 << 2 covers heights 32 to 63. At level 31 the upper bit drops out in the cast.
    const uint64_t levels = uint64_t{3} << level;
    return static_cast<int32_t>(column->masks[quarter_of(x, z)] & static_cast<uint32_t>(levels));
}

int32_t trace_flyable_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    last_flyable_point[0] = x1;
    last_flyable_point[1] = z1;
    return trace_line(x1, z1, x2, z2, last_flyable_point, fails_flying);
}

int32_t trace_drivable_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    // Preset to the goal, where the flying trace presets the start; a line too short to trace
    // leaves this value standing.
    last_drivable_point[0] = x2;
    last_drivable_point[1] = z2;
    return trace_line(x1, z1, x2, z2, last_drivable_point, fails_driving);
}

void reset_map_traces() {
    last_flyable_point[0] = last_flyable_point[1] = 0;
    last_drivable_point[0] = last_drivable_point[1] = 0;
}

void register_map_traces_world_state() {
    register_world_variable("last_flyable_point", last_flyable_point, sizeof last_flyable_point);
    register_world_variable("last_drivable_point", last_drivable_point, sizeof last_drivable_point);
}
