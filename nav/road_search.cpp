/*
 * Builds a route by spreading out from the start node, taking nodes from the shared road_heap and
 * handing their links to follow_link until one leads to the goal. A node's search_parent does two
 * jobs: zero means not reached yet, and otherwise it is the trail that build_result walks back
 * from the goal. Parents, costs and the heap are globals reset at the start of a search, so two
 * searches cannot be interleaved. The answer goes into the caller's RoadRoute, and failures there
 * end in no_route.
 */
#include "nav/road_search.h"

#include "nav/road_distances.h"
#include "nav/road_heap.h"
#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"
#include "shell/thing_pools.h"

RoadRoute road_route_nodes = {0, {kNoRoadRoute}};

void clear_road_route_nodes() {
    road_route_nodes = {};
    // The reset above leaves 0 in refs[0], which road_route_found would take for a route.
    road_route_nodes.refs[0] = kNoRoadRoute;
}

namespace {

constexpr int32_t kPenalty = 500;

void no_route(RoadRoute& result) {
    result.count = 0;
    result.refs[0] = kNoRoadRoute;
}

// goal, its parent, ... up to and with the start.
void build_result(int32_t start, int32_t goal, RoadRoute& result) {
    int32_t count = 0;
    result.refs[count++] = static_cast<int16_t>(goal);
    for (int32_t ref = goal;;) {
        const int32_t parent = node_of_ref(ref)->search_parent;
        // Compares with the start itself and not with a zero parent, because a link back to the
        // start can give it a parent too.
        if (parent == start) break;
        // Keeps one slot free for the start: with 499 refs stored and the start still not met, the
        // route is given up.
        if (!is_node_ref(parent) || count >= kRoadRouteCapacity - 1) return no_route(result);
        result.refs[count++] = static_cast<int16_t>(parent);
        ref = parent;
    }
    result.refs[count++] = static_cast<int16_t>(start);
    result.count = static_cast<uint16_t>(count);
}

// A sum past 32767 turns negative: 32700 plus a step of 100 is stored as -32736.
int16_t add_cost(int32_t cost, int64_t step) {
    // The cost is a 16-bit word and wraps like one.
    return static_cast<int16_t>(static_cast<uint16_t>(cost + step));
}

// Looks at one link of the popped node; true when it reached the goal.
bool follow_link(int32_t from_ref, int32_t slot, int32_t goal) {
    TrafficNode& from = *node_of_ref(from_ref);
    const int32_t link = from.links[slot];
    if (link == goal) {
        node_of_ref(goal)->search_parent = static_cast<int16_t>(from_ref);
        return true;
    }
    if (link < 0) {
        TrafficNode* next = node_of_ref(link);
        // The first node to reach another becomes its parent for good; a cheaper way found later
        // does not replace it.
        if (next == nullptr || next->search_parent != 0 || (next->flags & kNodeBlockedForSearch))
            return false;
        int64_t step = road_quick_distance(next->x - from.x, next->z - from.z);
        if (from.link_kinds[slot] & LINK_PENALISED) step += kPenalty;
        next->search_cost = add_cost(from.search_cost, step);
        next->search_parent = static_cast<int16_t>(from_ref);
        push_node_heap(link);
        return false;
    }
    // A positive link is the Thing index of a bridge, crossed in one step to its far node at the
    // bridge's own cost instead of a measured distance.
    if (link > 0 && is_thing_index(link) && things != nullptr) {
        const Thing& bridge = *thing_at(link);
        const int32_t far_ref = bridge_far_node(bridge);
        if (far_ref == goal) {
            node_of_ref(goal)->search_parent = static_cast<int16_t>(from_ref);
            return true;
        }
        TrafficNode* far = node_of_ref(far_ref);
        if (far == nullptr || far->search_parent != 0) return false;
        far->search_cost = add_cost(from.search_cost, bridge_cost(bridge));
        far->search_parent = static_cast<int16_t>(from_ref);
        push_node_heap(far_ref);
    }
    return false;
}

}  // namespace

void search_road_nodes(int32_t start, int32_t goal, RoadRoute& result) {
    if (!is_node_ref(start) || !is_node_ref(goal) || start == goal) return no_route(result);
    for (int32_t n = 1; n < next_traffic; ++n) traffic_nodes[n].search_parent = 0;
    // A search that met its goal returns with nodes still queued, so the heap has to start afresh.
    init_road_heap();
    node_of_ref(start)->search_cost = 0;
    push_node_heap(start);
    while (road_heap.slots[1] != kRoadHeapEmpty) {
        const int32_t top = pop_node_heap();
        if (!is_node_ref(top)) continue;
        for (int32_t slot = 0; slot < 4; ++slot) {
            if (follow_link(top, slot, goal)) return build_result(start, goal, result);
        }
    }
    no_route(result);
}
