/*
 * Picks a link out of a traffic node by drawing slots from a generator whose whole state is
 * exit_seed, so equal seeds and equal sequences of calls give equal exits.
 */
#include "nav/node_exits.h"

#include <bit>

#include "nav/traffic_nodes.h"

uint32_t exit_seed = kInitialExitSeed;

namespace {

constexpr int32_t kNodeExitTries = 12;

// The low two bits are taken before the state advances, so the first draw after a reset is
// 0x3F69A093 & 3 = 3.
int32_t next_exit_slot() {
    const int32_t slot = static_cast<int32_t>(exit_seed & 3u);
    exit_seed = std::rotr(exit_seed, 7) + 0x16365267u;
    return slot;
}

bool exit_matches(const TrafficNode& node, int32_t slot, uint8_t group) {
    return is_node_ref(node.links[slot]) && (node.link_kinds[slot] & kLinkGroupMask) == group;
}

}  // namespace

void reset_exit_seed() {
    exit_seed = kInitialExitSeed;
}

int32_t choose_random_exit(int32_t node, uint8_t group) {
    const TrafficNode* n = traffic_node(node);
    if (n == nullptr) return 0;
    for (int32_t i = 0; i < kNodeExitTries; ++i) {
        const int32_t slot = next_exit_slot();
        if (exit_matches(*n, slot, group)) return -n->links[slot];
    }
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (exit_matches(*n, slot, group)) return -n->links[slot];
    }
    return 0;
}
