// Preparing a chain of nodes for a node follower sent to a point.
#pragma once

#include <cstdint>

struct Thing;

// A breadth-first search over the follower nodes from the vehicle's node finds the reached
// node nearest (x, z) (map units). When that node lies within about 1448 map units of the
// point, the nodes' `next_node` fields then lead from the vehicle's node to it. Follower
// nodes that the search did not reach are left with `next_node` -1.
void find_nearest_reachable_node(Thing& vehicle, int32_t x, int32_t z);
