// Setting up the road network for a level: bridge crossing costs, the classification of the
// nodes (dead ends, sources, vacant and penalised nodes) and the lists of source nodes.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int32_t kMaxSourceNodes = 32;
inline constexpr int32_t kMaxFollowerSources = 16;

struct SourceNodeList {
    int32_t count;
    uint16_t nodes[kMaxSourceNodes];  // node indices
};

// Sources of the road cars: no node links into them, not node-follower nodes, not barred.
extern SourceNodeList source_nodes;  // up to kMaxSourceNodes
// Sources of the node followers; up to kMaxFollowerSources.
extern SourceNodeList follower_sources;

// Level start, in this order: the crossing cost of every bridge (the used Things, at most
// `things_in_use`, that are buildings of the bridge kind), the node classification, and the
// exit generator of the node followers put back to its start, so that every station makes
// the same exits whatever it played before.
void prepare_road_network();

// Sets the far node and the crossing cost at the two ends of the bridge chain that starts
// at `building`; nothing unless it is an end piece of a bridge.
void set_road_link_cost(Thing& building);
// Classifies nodes 1 to `next_traffic` - 1 and builds the two source lists.
void prepare_traffic_nodes();
