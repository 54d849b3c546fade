// Moving a route's corners out from the walls they bend round, and the flat-cell test used
// when things are placed on the map.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "nav/route_path.h"

// Writes the source route into target with every inner way point pushed d map units out
// along the outside bisector of its corner; a hairpin gets two points round the outside
// while the route stays within the way points a stored route can hold.
void offset_route_corners(const RoutePath& source, RoutePath& target, int32_t d);
// World units: 1 when the cell holds no structure, is flat and its ground is walkable.
int32_t is_cell_free_and_flat(int32_t x, int32_t z);

// A 64-bit value held to the 32-bit range.
inline int32_t to_int32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
