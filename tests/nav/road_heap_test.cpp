/*
 * Pins the order in which the road search's priority heap gives back nodes, ties included. Each
 * test makes nodes whose only relevant property is `search_cost`, pushes their refs and empties
 * the heap again. What goes in and comes out is the negated node number, so costs are looked up
 * through the node. Tie order matters because it decides which of two equally dear nodes a search
 * expands first.
 */
#include "nav/road_heap.h"

#include <gtest/gtest.h>

#include <vector>

#include "road_test_support.h"

namespace {

class RoadHeapTest : public RoadTest {
  protected:
    // A node of the given cost; returns its ref.
    int32_t costing(int16_t cost) {
        const int32_t n = add_node(0, 0);
        node(n).search_cost = cost;
        return -n;
    }
    std::vector<int32_t> pop_all() {
        std::vector<int32_t> out;
        while (road_heap.slots[1] != kRoadHeapEmpty) out.push_back(pop_node_heap());
        return out;
    }
};

TEST_F(RoadHeapTest, EqualCostsComeOutInTheHeapsOwnOrder) {
    // Pushed into an even slot under a parent of equal cost, the newcomer rises; an odd
    // newcomer equal to its sibling stays.
    const int32_t a = costing(5), b = costing(5), c = costing(5);
    for (int32_t ref : {a, b, c}) push_node_heap(ref);
    EXPECT_EQ(pop_all(), (std::vector<int32_t>{b, a, c}));
    EXPECT_EQ(road_heap.count, 0);
}

TEST_F(RoadHeapTest, PoppingPrefersTheRightChildOnATie) {
    const int32_t x = costing(1), left = costing(5), right = costing(5), y = costing(9);
    // `x` takes the root, `left` and `right` slots 2 and 3, and `y` goes below them, so removing
    // `x` leaves the two equal children to compete.
    for (int32_t ref : {x, left, right, y}) push_node_heap(ref);
    EXPECT_EQ(pop_all(), (std::vector<int32_t>{x, right, left, y}));
}

TEST_F(RoadHeapTest, ValuesComeOutCheapestFirst) {
    const int16_t costs[] = {7, 3, 9, 3, 1, 8, 2, -4, 30000, 0, 12, 5};
    for (int16_t cost : costs) push_node_heap(costing(cost));
    const std::vector<int32_t> out = pop_all();
    ASSERT_EQ(out.size(), std::size(costs));
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(node(-out[i - 1]).search_cost, node(-out[i]).search_cost) << i;
    EXPECT_EQ(road_heap.slots[1], kRoadHeapEmpty);
}

TEST_F(RoadHeapTest, AFullHeapLosesItsLastSlot) {
    std::vector<int32_t> refs;
    // Rising costs keep each newcomer where it was pushed, so the dearest node ends in the last
    // slot.
    for (int16_t cost = 1; cost <= kRoadHeapSlots; ++cost) {
        refs.push_back(costing(cost));
        push_node_heap(refs.back());
    }
    const int32_t late = costing(0);
    // The count cannot grow, so this push overwrites the last slot and then rises to the root as
    // the cheapest.
    push_node_heap(late);
    EXPECT_EQ(road_heap.count, kRoadHeapSlots);
    const std::vector<int32_t> out = pop_all();
    ASSERT_EQ(out.size(), size_t(kRoadHeapSlots));
    EXPECT_EQ(out.front(), late);
    for (int32_t ref : out) EXPECT_NE(ref, refs.back()) << "the value in slot 256 is gone";
}

}  // namespace
