// The ground and the built structure of the map as obstacles, and the straight-line traces
// that tell whether a flying or a ground vehicle can go straight to its goal. Map units (256
// to a cell); heights in the units of a cell's corner height.
#pragma once

#include <cstddef>
#include <cstdint>

// The structure standing on a map cell: one mask per quarter of the cell, in the order (low
// x, low z), (high x, low z), (high x, high z), (low x, high z); bit k fills the heights 16k
// to 16k + 15 above the cell's corner; bit 6 is structure that stops flying vehicles.
#pragma pack(push, 1)
struct ColColumn {
    uint32_t masks[4];
};
#pragma pack(pop)
static_assert(sizeof(ColColumn) == 16);

inline constexpr int32_t kLineClear = 42;

// The point that the last trace of each kind recorded (x, z).
extern int32_t last_flyable_point[2];
extern int32_t last_drivable_point[2];
// A level starts with no trace recorded: the points of a game played before must not survive.
void reset_map_traces();

// -1 when y lies below the ground at (x, z), else 0 (0 off the map).
int32_t below_ground(int32_t x, int32_t y, int32_t z);
// -1 below the ground, non-zero inside built structure, 0 free (0 off the map).
int32_t point_blocked(int32_t x, int32_t y, int32_t z);
// point_blocked for a point on the map known not to lie below the ground: non-zero inside
// built structure.
int32_t structure_at(int32_t x, int32_t y, int32_t z);
// kLineClear when a flying (or ground) vehicle can go straight from (x1, z1) to (x2, z2),
// else 0; the last point it could reach is recorded.
int32_t trace_flyable_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
int32_t trace_drivable_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2);

void register_map_traces_world_state();
