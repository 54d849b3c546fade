#include "nav/road_routes.h"

#include <algorithm>

#include "nav/road_distances.h"
#include "nav/road_search.h"
#include "nav/road_segments.h"
#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"
#include "shell/thing_pools.h"

namespace {

constexpr int32_t kMinRatio = 35;
constexpr int32_t kMaxRatio = 220;
constexpr int32_t kStopNodeRatio = 200;
// road_state bits that a plan rewrites: the choice count and the approach ratio.
constexpr uint32_t kPlanBits = 0x0000FF3Fu;

// The lowest link slot of `from` that leads to node ref `to`, directly or over a bridge;
// -1 when none does.
int32_t slot_towards(const TrafficNode& from, int32_t to) {
    for (int32_t slot = 0; slot < 4; ++slot) {
        const int32_t link = from.links[slot];
        if (link == to) return slot;
        if (link > 0 && is_thing_index(link) && things != nullptr &&
            bridge_far_node(*thing_at(link)) == to)
            return slot;
    }
    return -1;
}

// The first 16 choices of the route in driving order into the low bits of `turns`; bits
// above the last choice keep what they held. The count, or -1 when a node has no link to
// the next one.
int32_t pack_turns(const RoadRoute& route, uint32_t& turns) {
    uint32_t packed = 0;
    int32_t count = 0;
    for (int32_t i = route.count - 2; i >= 0 && count < kMaxPackedTurns; --i) {
        const TrafficNode* from = node_of_ref(route.refs[i + 1]);
        const int32_t slot = from != nullptr ? slot_towards(*from, route.refs[i]) : -1;
        if (slot < 0) return -1;
        packed |= uint32_t(slot) << (2 * count);
        ++count;
    }
    const uint32_t mask = count >= kMaxPackedTurns ? ~0u : (1u << (2 * count)) - 1;
    turns = (turns & ~mask) | packed;
    return count;
}

// Searches from the car's node and packs the result; the choice count, or -1.
int32_t search_and_pack(Thing& car, int32_t goal) {
    search_road_nodes(road_node(car), goal, road_route_nodes);
    if (!road_route_found(road_route_nodes)) return -1;
    uint32_t turns = road_turns(car);
    const int32_t count = pack_turns(road_route_nodes, turns);
    if (count >= 0) set_road_turns(car, turns);
    return count;
}

RoadSegment segment_near(int32_t x, int32_t z) {
    find_nearest_nodes(x, z);
    return choose_road_segment(x, z);
}

int32_t approach_ratio(const RoadSegment& segment) {
    const TrafficNode& n = *traffic_node(segment.node);
    const TrafficNode* m = node_of_ref(n.links[segment.slot]);
    if (m != nullptr && (m->flags & NODE_STOP)) return kStopNodeRatio;
    return std::clamp(segment.along, kMinRatio, kMaxRatio);
}

// A car already between the segment's nodes and short of the stop point stops there.
bool stops_on_segment(Thing& car, const RoadSegment& segment, int32_t ratio) {
    const int32_t n_ref = -segment.node;
    const TrafficNode* c = node_of_ref(road_node(car));
    if (road_segment_node(car) != n_ref || road_segment_slot(car) != segment.slot || c == nullptr)
        return false;
    const TrafficNode& n = *traffic_node(segment.node);
    const int64_t length = road_octagonal_distance(c->x - n.x, c->z - n.z);
    // A segment of no length has no stop point short of its end: it is planned as usual.
    if (length == 0) return false;
    const int64_t covered = road_octagonal_distance((car.x >> 8) - n.x, (car.z >> 8) - n.z);
    if ((covered << 8) / length >= ratio) return false;
    car.state = kVehicleStopping;
    set_road_turns(car, pack_road_point(n.x + (((c->x - n.x) * ratio) >> 8),
                                        n.z + (((c->z - n.z) * ratio) >> 8)));
    return true;
}

}  // namespace

int32_t check_road_route(Thing& car, int32_t x, int32_t z) {
    const RoadSegment segment = segment_near(x, z);
    if (segment.node == kNoRoadSegment) return 0;
    if (road_node(car) == -segment.node) return 1;
    search_road_nodes(road_node(car), -segment.node, road_route_nodes);
    return road_route_found(road_route_nodes) ? 1 : 0;
}

int32_t plan_road_route(Thing& car, int32_t x, int32_t z) {
    set_drive_goal_x(car, static_cast<int16_t>(x));
    set_drive_goal_z(car, static_cast<int16_t>(z));
    const RoadSegment segment = segment_near(x, z);
    if (segment.node == kNoRoadSegment) return 0;
    const int32_t ratio = approach_ratio(segment);
    if (stops_on_segment(car, segment, ratio)) return 2;
    const int32_t n_ref = -segment.node;
    int32_t count = 0;
    if (road_node(car) == n_ref) {
        set_road_turns(car, segment.slot);
    } else {
        count = search_and_pack(car, n_ref);
        if (count < 0) return 0;
    }
    set_road_state(car, (road_state(car) & ~kPlanBits) | (uint32_t(ratio) << 8) | uint32_t(count));
    set_road_target(car, (uint32_t(uint16_t(n_ref)) << 16) | segment.slot);
    return 1;
}

int32_t refresh_road_route(Thing& car) {
    const int32_t count = search_and_pack(car, static_cast<int16_t>(road_target(car) >> 16));
    if (count < 0) return 0;
    set_road_choice_count(car, uint32_t(count));
    return 1;
}

int32_t pop_road_turn(Thing& car) {
    set_road_state(car, road_state(car) - 1);
    const uint32_t turns = road_turns(car);
    set_road_turns(car, static_cast<uint32_t>(static_cast<int32_t>(turns) >> 2));
    return static_cast<int32_t>(turns & 3u);
}

int32_t is_road_route_empty(const Thing& car) {
    return road_choice_count(car) == 0 ? 1 : 0;
}

int32_t abort_vehicle_parking(Thing& car, int32_t x, int32_t z) {
    const int32_t progress = static_cast<int32_t>(road_turns(car) & 0xFFFFu);
    car.state = kVehicleUnparking;
    set_road_choice_count(car, uint32_t(10 - progress * 10 / 17));
    set_road_turns(car, pack_road_point(x, z));
    return 1;
}

int32_t unpark_vehicle(Thing& car, int32_t x, int32_t z) {
    car.state = kVehicleUnparking;
    set_road_target(car, road_target(car) * 2);
    set_road_turns(car, pack_road_point(x, z));
    set_road_choice_count(car, 10);
    return 1;
}

int32_t restart_stopped_vehicle(Thing& car, int32_t x, int32_t z) {
    car.state = kVehicleLeaveStopNode;
    set_road_turns(car, pack_road_point(x, z));
    set_road_choice_count(car, 20);
    return 1;
}
