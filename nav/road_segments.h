// Finding the road segment (a node and one of its links) nearest to a point.
#pragma once

#include <cstdint>

inline constexpr int32_t kNearestRoadNodes = 5;
inline constexpr int16_t kNoRoadSegment = 9999;

// The five nodes nearest the last point asked, unsorted; empty slots hold node 0.
struct NearestRoadNodes {
    uint16_t nodes[kNearestRoadNodes];
    int32_t distances[kNearestRoadNodes];  // squared, map units
};
extern NearestRoadNodes nearest_road_nodes;

// Used nodes other than node-follower and stop nodes, by squared distance from (x, z);
// nodes 0x0FFFFFFF or more away (squared) are not kept.
void find_nearest_nodes(int32_t x, int32_t z);

struct SegmentDistance {
    int32_t distance;
    int32_t along;  // where the point lies along the segment, in 256ths (0 and 255 at the ends)
};
// From the point (px, pz) to the segment from node (nx, nz) to node (mx, mz).
SegmentDistance segment_distance(int32_t nx, int32_t nz, int32_t mx, int32_t mz, int32_t px,
                                 int32_t pz);

struct RoadSegment {
    int16_t node;  // index of the node the segment starts at, or kNoRoadSegment
    uint8_t slot;  // its link along the segment
    int32_t along;
};
// After find_nearest_nodes for the same point: the nearest link from one of those nodes to
// another node, leaving out penalised links and links into a stop node that has a vehicle
// standing near it.
RoadSegment choose_road_segment(int32_t x, int32_t z);
// The same without the test for vehicles at stop nodes, for placing vehicles at level start.
RoadSegment choose_road_segment_at_start(int32_t x, int32_t z);
