/*
 * Finds the stretch of road nearest to a point in two steps that share the global
 * nearest_road_nodes. find_nearest_nodes fills that table with the closest usable nodes, and
 * choose_segment then measures the point against the links leaving them and keeps the closest. The
 * table does not record which point it was filled for, so calling the second step with another
 * point goes unnoticed. Only links that start at a node in the table are looked at.
 */
#include "nav/road_segments.h"

#include <algorithm>
#include <cstdlib>

#include "nav/corner_offsets.h"
#include "nav/road_distances.h"
#include "nav/traffic_nodes.h"
#include "shell/map_grid.h"
#include "shell/thing_pools.h"

NearestRoadNodes nearest_road_nodes;

namespace {

// Used in two scales: as a squared distance in the node table, where it stands for just under
// 16384 map units, and as a plain distance in choose_segment.
constexpr int32_t kFarAway = 0x0FFFFFFF;

// Ties go to the lowest slot, so an empty table fills from slot 0 upwards before a found node is
// replaced.
int32_t largest_slot() {
    int32_t largest = 0;
    for (int32_t k = 1; k < kNearestRoadNodes; ++k) {
        if (nearest_road_nodes.distances[k] > nearest_road_nodes.distances[largest]) largest = k;
    }
    return largest;
}

// Cells outside the grid hold no vehicles.
bool vehicle_in_cell(int32_t cx, int32_t cz) {
    if (my_big_map == nullptr || cx < 0 || cz < 0 || cx >= kMapCells || cz >= kMapCells)
        return false;
    int32_t index = map_cell(cx, cz).mapwho_head;
    // The limit on steps ends the walk even if a damaged cell list loops back on itself.
    for (int32_t steps = 0; steps < kThingRecords + kSimpleThingRecords; ++steps) {
        // A cell's list mixes positive Thing indexes with negative simple thing indexes; zero or
        // an index out of range ends it.
        if (index > 0 && is_thing_index(index) && things != nullptr) {
            const Thing& t = *thing_at(index);
            if (t.type == THING_TYPE_VEHICLE) return true;
            index = t.mapwho_next;
        } else if (index < 0 && is_simple_thing_index(index) && simple_things != nullptr) {
            index = simple_thing_at(index)->mapwho_next;
        } else {
            return false;
        }
    }
    return false;
}

// A vehicle in the 9 cells around the stop node M, or on the way back from M towards N up
// to halfway.
bool vehicle_at_stop(const TrafficNode& n, const TrafficNode& m) {
    const int32_t mcx = m.x >> 8, mcz = m.z >> 8;
    for (int32_t cz = mcz - 1; cz <= mcz + 1; ++cz) {
        for (int32_t cx = mcx - 1; cx <= mcx + 1; ++cx) {
            if (vehicle_in_cell(cx, cz)) return true;
        }
    }
    // Steps of an eighth of the way: with M at x 1000 and N at 1800, the points tested are 1100,
    // 1200, 1300 and 1400.
    const int32_t step_x = (n.x - m.x) >> 3, step_z = (n.z - m.z) >> 3;
    for (int32_t j = 1; j <= 4; ++j) {
        if (vehicle_in_cell((m.x + j * step_x) >> 8, (m.z + j * step_z) >> 8)) return true;
    }
    return false;
}

RoadSegment choose_segment(int32_t x, int32_t z, bool test_vehicles) {
    RoadSegment chosen = {kNoRoadSegment, 0, 0};
    int32_t best = kFarAway;
    // Slot 0 is the first to be filled, so a zero there means that no node was found at all.
    if (nearest_road_nodes.nodes[0] == 0) return chosen;
    for (uint16_t index : nearest_road_nodes.nodes) {
        const TrafficNode* n = traffic_node(index);
        if (n == nullptr) continue;
        for (int32_t slot = 0; slot < 4; ++slot) {
            const TrafficNode* m = node_of_ref(n->links[slot]);
            if (m == nullptr || (n->link_kinds[slot] & LINK_PENALISED)) continue;
            if (test_vehicles && (m->flags & NODE_STOP) && vehicle_at_stop(*n, *m)) continue;
            const SegmentDistance d = segment_distance(n->x, n->z, m->x, m->z, x, z);
            if (d.distance < best) {
                best = d.distance;
                chosen = {static_cast<int16_t>(index), static_cast<uint8_t>(slot), d.along};
            }
        }
    }
    return chosen;
}

}  // namespace

void find_nearest_nodes(int32_t x, int32_t z) {
    for (int32_t k = 0; k < kNearestRoadNodes; ++k) {
        nearest_road_nodes.nodes[k] = 0;
        nearest_road_nodes.distances[k] = kFarAway;
    }
    // Names the slot with the greatest distance, the one to give up next, so a single comparison
    // decides whether a node belongs in the table.
    int32_t largest = 0;
    for (int32_t n = 1; n < next_traffic; ++n) {
        const TrafficNode& node = traffic_nodes[n];
        if (!node_in_use(node) || (node.flags & (NODE_FOLLOWER | NODE_STOP))) continue;
        const int64_t dx = int64_t(x) - node.x, dz = int64_t(z) - node.z;
        const int64_t d = dx * dx + dz * dz;
        // Passing this test also keeps d below kFarAway, so the narrowing to 32 bits below loses
        // nothing.
        if (d >= nearest_road_nodes.distances[largest]) continue;
        nearest_road_nodes.nodes[largest] = static_cast<uint16_t>(n);
        nearest_road_nodes.distances[largest] = static_cast<int32_t>(d);
        largest = largest_slot();
    }
}

// The signs of two dot products tell whether the point lies before N, beyond M or beside the
// segment. Beside it, the distance is the cross product divided by the segment's length as
// road_quick_distance gives it.
SegmentDistance segment_distance(int32_t nx, int32_t nz, int32_t mx, int32_t mz, int32_t px,
                                 int32_t pz) {
    const int64_t ux = int64_t(mx) - nx, uz = int64_t(mz) - nz;
    const int64_t vx = int64_t(px) - nx, vz = int64_t(pz) - nz;
    const int64_t dot = ux * vx + uz * vz;
    // A segment of zero length also leaves here, since its dot product is 0; the divisions below
    // therefore never meet a zero length.
    if (dot <= 0) return {to_int32(road_quick_distance(vx, vz)), 0};
    const int64_t wx = int64_t(px) - mx, wz = int64_t(pz) - mz;
    if (-ux * wx - uz * wz <= 0) return {to_int32(road_quick_distance(wx, wz)), 255};
    const int64_t cross = std::llabs(vx * uz - vz * ux);
    const int64_t length_squared = ux * ux + uz * uz;
    // A segment under 16 map units has no whole 256th of its squared length; its along is
    // measured exactly instead.
    const int64_t per_step = length_squared >> 8;
    // For a segment from (0, 0) to (1000, 0) and a point at (250, 30), dot is 250000 and per_step
    // 3906, so along is 64, a quarter of the way.
    const int64_t along = per_step != 0 ? dot / per_step : (dot << 8) / length_squared;
    return {to_int32(cross / road_quick_distance(ux, uz)), to_int32(along)};
}

RoadSegment choose_road_segment(int32_t x, int32_t z) {
    return choose_segment(x, z, true);
}

RoadSegment choose_road_segment_at_start(int32_t x, int32_t z) {
    return choose_segment(x, z, false);
}
