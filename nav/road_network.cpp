#include "nav/road_network.h"

#include <bitset>

#include "nav/node_exits.h"
#include "nav/road_distances.h"
#include "nav/road_search.h"
#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"
#include "shell/thing_pools.h"

SourceNodeList source_nodes;
SourceNodeList follower_sources;

namespace {

bool is_bridge_piece(const Thing& t) {
    return t.type == THING_TYPE_BUILDING && t.subtype == kBridgeBuildingKind;
}

// Walks the chain from `bridge`, whose end at `start_ref` is a node, through the pieces'
// `chain_next` (direction +1) or `chain_prev` (-1), summing the quick distances through the
// end point of every piece, and writes the far node and the sum at both ends of the chain.
// A chain that does not end at a node, or that runs in a circle, cannot be crossed.
void cost_bridge_chain(Thing& bridge, int16_t start_ref, int32_t direction) {
    const TrafficNode* start = node_of_ref(start_ref);
    int64_t px = start->x, pz = start->z;
    int64_t sum = 0;
    Thing* piece = &bridge;
    for (int32_t steps = 0; steps < kThingRecords; ++steps) {
        const int64_t ex = (piece->x >> 8) + direction * 7 * end_dx(*piece);
        const int64_t ez = (piece->z >> 8) + direction * 7 * end_dz(*piece);
        sum += road_quick_distance(ex - px, ez - pz);
        px = ex, pz = ez;
        const int16_t next = direction > 0 ? chain_next(*piece) : chain_prev(*piece);
        if (next > 0) {
            if (!is_thing_index(next)) break;
            piece = thing_at(next);
            continue;
        }
        const TrafficNode* far = node_of_ref(next);
        if (far == nullptr) break;
        sum += road_quick_distance(far->x - px, far->z - pz);
        set_bridge_far_node(bridge, next);
        set_bridge_cost(bridge, static_cast<int16_t>(sum));
        // Written second: a bridge of one piece keeps the node it starts from.
        set_bridge_far_node(*piece, start_ref);
        set_bridge_cost(*piece, static_cast<int16_t>(sum));
        return;
    }
    set_bridge_far_node(bridge, 0);
}

bool has_no_links(const TrafficNode& node) {
    for (int16_t link : node.links) {
        if (link != 0) return false;
    }
    return true;
}

// The nodes that some link of some node (used or not) names.
const std::bitset<65536>& linked_nodes() {
    static std::bitset<65536> linked;
    linked.reset();
    for (int32_t n = 1; n < next_traffic; ++n) {
        for (int16_t link : traffic_nodes[n].links) {
            if (link < 0) linked.set(size_t(-int32_t(link)));
        }
    }
    return linked;
}

void append(SourceNodeList& list, int32_t limit, int32_t node) {
    if (list.count < limit) list.nodes[list.count++] = static_cast<uint16_t>(node);
}

}  // namespace

void set_road_link_cost(Thing& building) {
    if (!is_bridge_piece(building)) return;
    if (is_node_ref(chain_prev(building))) {
        cost_bridge_chain(building, chain_prev(building), +1);
    } else if (is_node_ref(chain_next(building))) {
        cost_bridge_chain(building, chain_next(building), -1);
    }
}

void prepare_traffic_nodes() {
    source_nodes.count = 0;
    follower_sources.count = 0;
    if (traffic_nodes == nullptr) return;
    const int32_t end = next_traffic;
    for (int32_t n = 1; n < end; ++n) {
        TrafficNode& node = traffic_nodes[n];
        if (node_in_use(node)) node.flags &= ~(NODE_RESERVED | NODE_DEAD_END | NODE_SOURCE);
    }
    for (int32_t n = 1; n < end; ++n) {
        TrafficNode& node = traffic_nodes[n];
        if (node_in_use(node) && has_no_links(node)) node.flags |= NODE_DEAD_END;
    }
    const std::bitset<65536>& linked = linked_nodes();
    for (int32_t n = 1; n < end; ++n) {
        TrafficNode& node = traffic_nodes[n];
        if (!node_in_use(node) || (node.flags & (NODE_FOLLOWER | NODE_NO_SOURCE)) || linked[n])
            continue;
        node.flags |= NODE_SOURCE;
        // A node with no links either way is made vacant next; cars must not appear there.
        if (!(node.flags & NODE_DEAD_END)) append(source_nodes, kMaxSourceNodes, n);
    }
    for (int32_t n = 1; n < end; ++n) {
        TrafficNode& node = traffic_nodes[n];
        const uint16_t isolated = NODE_DEAD_END | NODE_SOURCE;
        if (node_in_use(node) && (node.flags & isolated) == isolated) node.flags = kNodeVacant;
    }
    for (int32_t n = 1; n < end; ++n) {
        TrafficNode& node = traffic_nodes[n];
        if (!node_in_use(node) || !(node.flags & NODE_FOLLOWER) || (node.flags & NODE_NO_SOURCE) ||
            linked[n])
            continue;
        node.flags |= NODE_SOURCE;
        append(follower_sources, kMaxFollowerSources, n);
    }
    for (int32_t n = 1; n < end; ++n) {
        TrafficNode& node = traffic_nodes[n];
        if (!node_in_use(node) || !(node.flags & NODE_PENALISED)) continue;
        for (uint8_t& kind : node.link_kinds) kind |= LINK_PENALISED;
    }
}

void prepare_road_network() {
    if (things != nullptr) {
        int32_t index = used_thing_head;
        for (int32_t walked = 0; walked < things_in_use && is_thing_index(index); ++walked) {
            Thing& t = *thing_at(index);
            if (is_bridge_piece(t)) set_road_link_cost(t);
            index = t.next;
        }
    }
    prepare_traffic_nodes();
    reset_exit_seed();
    // A search of the level played before must not show in this one's world.
    clear_road_route_nodes();
}
