// Road nodes as the road cars read them. The road code owns the node record; the cars use two
// more of its meanings: the low byte of the flags word tells crossings, junctions, reservations
// and exit nodes, the high byte stop, closed and door nodes, and the word the node followers
// use for their chain holds, on the cars' nodes, the node's holder: the car that reserved the
// node, or at a door node the door building (the map file names it, and the map loader
// relinks it like any saved Thing index).
#pragma once

#include <cstdint>

#include "nav/traffic_nodes.h"

inline constexpr uint16_t kNodeCrossing = NODE_CROSSING;  // people cross the road here
inline constexpr uint16_t kNodeJunction = 0x0030;         // either bit makes a junction
inline constexpr uint16_t kNodeReserved = NODE_RESERVED;
inline constexpr uint16_t kNodeExit = NODE_DEAD_END;  // a wandering car leaves the map here
inline constexpr uint16_t kNodeStop = NODE_STOP;
inline constexpr uint16_t kNodeClosed = 0x1000;
inline constexpr uint16_t kNodeDoor = 0x8000;

// Link kind bits.
inline constexpr uint8_t kLinkReverse = 0x01;
inline constexpr uint8_t kLinkNoParking = LINK_PENALISED;
inline constexpr uint8_t kLinkDetour = 0x80;

inline int16_t node_holder(const TrafficNode& n) {
    return n.next_node;
}
inline void set_node_holder(TrafficNode& n, int16_t holder) {
    n.next_node = holder;
}
inline bool is_junction(const TrafficNode& n) {
    return (n.flags & kNodeJunction) != 0;
}
inline bool is_reserved(const TrafficNode& n) {
    return (n.flags & kNodeReserved) != 0;
}
inline void reserve_node(TrafficNode& n, int16_t holder) {
    n.flags |= kNodeReserved;
    set_node_holder(n, holder);
}
inline void free_node(TrafficNode& n) {
    n.flags &= static_cast<uint16_t>(~kNodeReserved);
    set_node_holder(n, 0);
}
// Neither a stop nor a closed node.
inline bool is_open_node(const TrafficNode& n) {
    return (n.flags & (kNodeStop | kNodeClosed)) == 0;
}
