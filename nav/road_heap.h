// The open list of the road search: a min-heap of node refs in slots 1 to 256, ordered by
// the nodes' `search_cost` (signed 16-bit), with the tie rules the search's results depend
// on. Slot 1 holds kRoadHeapEmpty when the heap is empty.
#pragma once

#include <cstdint>

inline constexpr int32_t kRoadHeapSlots = 256;
inline constexpr int32_t kRoadHeapEmpty = 0xABCD;

struct RoadHeap {
    int32_t slots[kRoadHeapSlots + 1];  // slot 0 is not used
    int32_t count;
};

extern RoadHeap road_heap;

void init_road_heap();
// A push into a full heap replaces the value in slot 256.
void push_node_heap(int32_t ref);
// The top value; kRoadHeapEmpty in slot 1 afterwards when it was the last.
int32_t pop_node_heap();
