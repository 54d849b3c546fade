#include "nav/road_heap.h"

#include <climits>
#include <utility>

#include "nav/traffic_nodes.h"

RoadHeap road_heap = {{0, kRoadHeapEmpty}, 0};

namespace {

// Only node refs are pushed; anything else sorts last.
int32_t cost_in(int32_t slot) {
    const TrafficNode* node = node_of_ref(road_heap.slots[slot]);
    return node != nullptr ? node->search_cost : INT_MAX;
}

void swap_road_slots(int32_t a, int32_t b) {
    std::swap(road_heap.slots[a], road_heap.slots[b]);
}

// From slot i upwards. An even slot first rises past a parent of equal cost; after that
// the pair under each parent is compared and the cheaper of the two may rise, so that a
// newcomer equal to its left sibling stays below it.
void sift_up(int32_t i) {
    if (i == 1) return;
    if ((i & 1) == 0) {
        if (cost_in(i / 2) < cost_in(i)) return;
        swap_road_slots(i, i / 2);
        i /= 2;
    }
    while (i != 1) {
        const int32_t sibling = i ^ 1, parent = i / 2;
        const int32_t c = cost_in(i), s = cost_in(sibling), p = cost_in(parent);
        int32_t candidate;
        if (c < s) {
            if (!(c < p)) return;
            candidate = i;
        } else {
            if (!(c < p || p > s)) return;
            candidate = sibling;
        }
        swap_road_slots(candidate, parent);
        i = parent;
    }
}

void sift_down() {
    int32_t i = 1;
    for (;;) {
        const int32_t left = 2 * i, right = left + 1;
        if (right > road_heap.count) {
            if (left == road_heap.count && cost_in(left) <= cost_in(i)) swap_road_slots(i, left);
            return;
        }
        const int32_t child = cost_in(right) <= cost_in(left) ? right : left;
        if (cost_in(child) > cost_in(i)) return;
        swap_road_slots(i, child);
        i = child;
    }
}

}  // namespace

void init_road_heap() {
    road_heap.count = 0;
    road_heap.slots[1] = kRoadHeapEmpty;
}

void push_node_heap(int32_t ref) {
    if (road_heap.count < kRoadHeapSlots) ++road_heap.count;
    road_heap.slots[road_heap.count] = ref;
    sift_up(road_heap.count);
}

int32_t pop_node_heap() {
    if (road_heap.count <= 0) return kRoadHeapEmpty;
    const int32_t top = road_heap.slots[1];
    road_heap.slots[1] = road_heap.slots[road_heap.count];
    road_heap.slots[road_heap.count] = kRoadHeapEmpty;
    --road_heap.count;
    if (road_heap.count > 0) sift_down();
    return top;
}
