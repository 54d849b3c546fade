// The road network: `traffic_nodes`, a small directed graph of road nodes that the map file
// carries and that is used in place. Each node has up to four outgoing links. A link names
// another node by its negated index (a "node ref": node n is written -n), or a bridge
// building by its positive Thing index, or nothing (0). Coordinates are map units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/level_arrays.h"

#pragma pack(push, 1)
struct TrafficNode {
    int16_t x;
    int16_t y;  // height in units of 8
    int16_t z;
    int16_t links[4];
    uint8_t link_kinds[4];
    uint16_t flags;  // TrafficNodeFlag bits; exactly kNodeVacant marks a node not in use
    // Node followers: the next node of the prepared chain (a node index, 0 = end). The chain
    // search also leaves -1 on follower nodes it did not reach. The map file saves the word
    // as a Thing index, which the loader translates.
    int16_t next_node;
    int16_t search_parent;  // node ref the road search came from, 0 = not reached
    int16_t search_cost;
    uint8_t unused_26[10];
};
#pragma pack(pop)

static_assert(sizeof(TrafficNode) == 36);
static_assert(offsetof(TrafficNode, x) == 0);
static_assert(offsetof(TrafficNode, y) == 2);
static_assert(offsetof(TrafficNode, z) == 4);
static_assert(offsetof(TrafficNode, links) == 6);
static_assert(offsetof(TrafficNode, link_kinds) == 14);
static_assert(offsetof(TrafficNode, flags) == 18);
static_assert(offsetof(TrafficNode, next_node) == 20);
static_assert(offsetof(TrafficNode, search_parent) == 22);
static_assert(offsetof(TrafficNode, search_cost) == 24);
static_assert(offsetof(TrafficNode, unused_26) == 26);

enum TrafficNodeFlag : uint16_t {
    NODE_CROSSING = 0x0008,
    NODE_WAIT_STOP = 0x0010,
    NODE_RESERVED = 0x0040,
    NODE_DEAD_END = 0x0080,
    NODE_SOURCE = 0x0100,
    NODE_FOLLOWER = 0x0200,
    NODE_NO_SOURCE = 0x0400,
    NODE_STOP = 0x0800,
    NODE_BLOCKED = 0x3000,  // both bits are set when the building on the road collapses
    NODE_PENALISED = 0x8000,
};
// The road search avoids nodes with this half of NODE_BLOCKED.
inline constexpr uint16_t kNodeBlockedForSearch = 0x2000;
inline constexpr uint16_t kNodeVacant = 0x00FF;  // the whole flags word

// What a road node's flags and link kinds tell the credits' camera flight (the traffic reads
// the same bits otherwise). The speed bits are looked at in this order, the last that is set
// winning.
inline constexpr uint16_t kFlightStartNode = 0x1000;
inline constexpr uint16_t kFlightSpeed1024 = 0x0400, kFlightSpeed2048 = 0x0008,
                          kFlightSpeed4096 = 0x0800;
inline constexpr uint16_t kFlightShallowPitch = 0x0010, kFlightSteepPitch = 0x0020;
inline constexpr uint8_t kFlightLookOnly = 0xC0;  // a link only looked along, not followed

// Link kind bits. The two bits together form the link's group.
inline constexpr uint8_t LINK_PENALISED = 0x40;
inline constexpr uint8_t kLinkGroupMask = 0xC0;

inline constexpr uint16_t kMaxTrafficNodes = 500;

extern uint16_t next_traffic;  // one past the last node in use; node 0 is never used

inline bool node_in_use(const TrafficNode& node) {
    return node.flags != kNodeVacant;
}

// A node of the array, or null for 0, a negative index or one at or past `next_traffic`.
inline TrafficNode* traffic_node(int32_t index) {
    if (traffic_nodes == nullptr || index < 1 || index >= next_traffic) return nullptr;
    return &traffic_nodes[index];
}
inline bool is_node_ref(int32_t ref) {
    return ref < 0 && traffic_node(-ref) != nullptr;
}
inline TrafficNode* node_of_ref(int32_t ref) {
    return ref < 0 ? traffic_node(-ref) : nullptr;
}

// Checks a road-node section as a map file delivers it: `count` (the file's `next_traffic`)
// fits in `capacity` records and in the road code's limit, and every node link names a node
// below `count`. Bridge links (positive) are the loader's to translate; `next_node` is
// checked where it is followed. Returns false for a section the game must refuse.
bool traffic_nodes_valid(const TrafficNode* nodes, uint32_t count, uint32_t capacity);

// Turns the saved Thing indices of nodes 1 to `next_traffic` - 1 into current ones with
// `translate`: the positive links (bridge buildings) and a non-zero `next_node`, which the
// map file saves as a Thing index (the door building of a door node).
void relink_traffic_node_links(int16_t (*translate)(int32_t saved_index));
