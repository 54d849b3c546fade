/*
 * Pushes the corners of a finished route outwards and tests single map cells for placing things.
 * For each inner way point the route's incoming and outgoing legs are scaled to about 256 and
 * combined into an outward direction, which is then multiplied by the wanted distance. The
 * arithmetic is done in 64 bits and held to 32 only when a point is stored.
 */
#include "nav/corner_offsets.h"

#include <algorithm>
#include <cstdlib>

#include "nav/nav_hooks.h"
#include "nav/route_store.h"
#include "shell/map_grid.h"

namespace {

struct Direction {
    int64_t x, y;
};

// Approximates the length without a root: the longer side plus half the shorter. (3, 4) gives 5,
// while (256, 256) gives 384 where the true length is about 362, so diagonals come out somewhat
// short after scaling.
int64_t octagonal_length(int64_t x, int64_t y) {
    const int64_t ax = std::llabs(x), ay = std::llabs(y);
    return std::max(ax, ay) + (std::min(ax, ay) >> 1);
}

// A vector made about 256 long; a zero-length one is measured as 1 and so stays zero.
Direction unit_direction(int64_t x, int64_t y) {
    const int64_t length = std::max<int64_t>(octagonal_length(x, y), 1);
    return {x * 256 / length, y * 256 / length};
}

// A zero vector is handed back unchanged, so a way point on a straight run, where the two legs
// cancel, stays in place.
Direction rescaled(Direction v) {
    const int64_t length = octagonal_length(v.x, v.y);
    if (length == 0) return v;
    return {v.x * 256 / length, v.y * 256 / length};
}

RoutePoint moved(const RoutePoint& p, int64_t dx, int64_t dy) {
    return {to_int32(p.x + dx), to_int32(p.z + dy)};
}

// Offset points off the map are tested against the nearest cell of the map.
bool cell_has_half_offset(int64_t x, int64_t z) {
    if (!my_big_map) return false;
    const int64_t cx = std::clamp<int64_t>(x >> 16, 0, kMapCells - 1);
    const int64_t cz = std::clamp<int64_t>(z >> 16, 0, kMapCells - 1);
    return (map_cell(int32_t(cx), int32_t(cz)).cell_flags2 & 4) != 0;
}

}  // namespace

void offset_route_corners(const RoutePath& source, RoutePath& target, int32_t d) {
    target.start_x = source.start_x;
    target.start_z = source.start_z;
    target.goal_x = source.goal_x;
    target.goal_z = source.goal_z;
    target.count = source.count;
    if (source.count <= 0) return;
    const int32_t count = std::min(source.count, kRoutePathPoints);
    RoutePoint previous = {source.start_x, source.start_z};
    int32_t out = 0;
    for (int32_t k = 0; k + 1 < count; ++k) {
        const RoutePoint& p = source.points[k];
        const RoutePoint& n = source.points[k + 1];
        const Direction in = unit_direction(int64_t(p.x) - previous.x, int64_t(p.z) - previous.z);
        const Direction ou = unit_direction(int64_t(n.x) - p.x, int64_t(n.z) - p.z);
        // Legs are measured between source points, so moving one corner does not tilt the next.
        previous = p;
        // A hairpin takes one way point more, which a full route has no room for.
        const bool room = target.count < kMaxStoredWaypoints;
        // For vectors about 256 long a straight run gives about 65536 and a full reversal about
        // -65536; below -20000 the route turns by more than roughly 108 degrees.
        if (in.x * ou.x + in.y * ou.y < -20000 && room) {
            const int64_t turn = in.x * ou.y - in.y * ou.x;
            const Direction from_in = rescaled({in.x - in.y, in.x + in.y});
            const Direction from_out = rescaled({-ou.y - ou.x, ou.x - ou.y});
            const Direction& first = turn <= 0 ? from_in : from_out;
            const Direction& second = turn < 0 ? from_out : from_in;
            target.points[out++] = moved(p, d * first.x, d * first.y);
            target.points[out++] = moved(p, d * second.x, d * second.y);
            ++target.count;
            continue;
        }
        // Legs (256, 0) and (0, 256) give (256, -256), rescaled to (170, -170), which points away
        // from the inside of the bend. With d = 64 the way point moves by 10880 each way.
        const Direction dir = rescaled({in.x - ou.x, in.y - ou.y});
        int64_t dx = d * dir.x, dy = d * dir.y;
        if (cell_has_half_offset(p.x + dx, p.z + dy)) dx >>= 1, dy >>= 1;
        target.points[out++] = moved(p, dx, dy);
    }
    target.points[out] = source.points[count - 1];
}

int32_t is_cell_free_and_flat(int32_t x, int32_t z) {
    if (x < 0 || x >= 0x800000 || z < 0 || z >= 0x800000 || !my_big_map) return 0;
    const int32_t cx = x >> 16, cz = z >> 16;
    const MapCell& cell = map_cell(cx, cz);
    if (cell.column & 0x0FFF) return 0;
    // The far corners belong to the next cells, wrapping to cell 0 at the map's last row and
    // column.
    const int32_t nx = (cx + 1) % kMapCells, nz = (cz + 1) % kMapCells;
    const int32_t heights[4] = {cell.corner_height, map_cell(nx, cz).corner_height,
                                map_cell(cx, nz).corner_height, map_cell(nx, nz).corner_height};
    const int32_t spread =
        *std::max_element(heights, heights + 4) - *std::min_element(heights, heights + 4);
    const uint8_t walk = nav_hooks.texture_walk_kind(cell.texture & 0x3FFF);
    return spread <= 12 && (walk & 2) == 0;
}
