// The best-first search over the road nodes.
#pragma once

#include <cstdint>

// Room for a route through every node the network can hold.
inline constexpr int32_t kRoadRouteCapacity = 500;
// The first ref of a result that found no route.
inline constexpr int16_t kNoRoadRoute = 42;

// A search result: node refs from the goal (refs[0]) back to the start (refs[count - 1]),
// or kNoRoadRoute in refs[0] (and a count of 0).
struct RoadRoute {
    uint16_t count;
    int16_t refs[kRoadRouteCapacity];
};

extern RoadRoute road_route_nodes;

// The last search's result forgotten, as at a level start.
void clear_road_route_nodes();

inline bool road_route_found(const RoadRoute& route) {
    return route.refs[0] != kNoRoadRoute;
}

// From node ref `start` to node ref `goal`. Ends as soon as a link into the goal is met,
// so the route is the first one found in best-first order, not always the cheapest. Nodes
// with the search half of NODE_BLOCKED are never entered (the goal itself may be blocked);
// bridges are always crossed. Start equal to goal, or either not a node ref, finds nothing.
void search_road_nodes(int32_t start, int32_t goal, RoadRoute& result);
