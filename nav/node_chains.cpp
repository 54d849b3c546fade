#include "nav/node_chains.h"

#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"

namespace {

constexpr int32_t kChainRingSize = 32;  // a power of two
constexpr int64_t kNoneNear = 0x0FFFFFFF;
constexpr int64_t kChainReach = 2097152;  // squared map units
constexpr int16_t kNotVisited = -1;

// Pending nodes. A 33rd pending entry overwrites the oldest unread one, and the search
// ends when the write position comes round to the read position.
struct Ring {
    uint16_t nodes[kChainRingSize];
    int32_t read = 0;
    int32_t write = 0;

    void put(int32_t node) {
        nodes[write] = static_cast<uint16_t>(node);
        write = (write + 1) & (kChainRingSize - 1);
    }
    bool pending() const { return read != write; }
    int32_t take() {
        const int32_t node = nodes[read];
        read = (read + 1) & (kChainRingSize - 1);
        return node;
    }
};

// Queues the follower nodes not yet visited that `parent` leads to by a group-0 link.
void queue_neighbours(Ring& ring, int32_t parent) {
    const TrafficNode& from = traffic_nodes[parent];
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (from.link_kinds[slot] & kLinkGroupMask) continue;
        TrafficNode* next = node_of_ref(from.links[slot]);
        if (next == nullptr || !(next->flags & NODE_FOLLOWER) || next->next_node != kNotVisited)
            continue;
        next->next_node = static_cast<int16_t>(parent);
        ring.put(-from.links[slot]);
    }
}

// The parent links from `best` back to `start` turned round, so that they lead from the
// start to `best`.
void reverse_chain(int32_t start, int32_t best) {
    int32_t later = 0;
    int32_t node = best;
    for (int32_t steps = 0; node != start && steps < next_traffic; ++steps) {
        TrafficNode* n = traffic_node(node);
        if (n == nullptr) break;
        const int32_t parent = n->next_node;
        n->next_node = static_cast<int16_t>(later);
        later = node;
        node = parent;
    }
    traffic_nodes[start].next_node = static_cast<int16_t>(later);
}

}  // namespace

void find_nearest_reachable_node(Thing& vehicle, int32_t x, int32_t z) {
    for (int32_t n = 1; n < next_traffic && traffic_nodes != nullptr; ++n) {
        if (traffic_nodes[n].flags & NODE_FOLLOWER) traffic_nodes[n].next_node = kNotVisited;
    }
    const int32_t start = road_node(vehicle);
    TrafficNode* s = traffic_node(start);
    if (s == nullptr) return;
    s->next_node = 0;
    Ring ring;
    queue_neighbours(ring, start);
    int32_t best = 0;
    int64_t best_distance = kNoneNear;
    while (ring.pending()) {
        const int32_t c = ring.take();
        const TrafficNode& node = traffic_nodes[c];
        const int64_t dx = int64_t(x) - node.x, dz = int64_t(z) - node.z;
        const int64_t d = dx * dx + dz * dz;
        if (d < best_distance) best = c, best_distance = d;
        queue_neighbours(ring, c);
    }
    if (best != 0 && best_distance < kChainReach) reverse_chain(start, best);
}
