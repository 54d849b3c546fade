#include "nav/route_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "nav_test_support.h"

namespace {

std::vector<int32_t> heap_slots() {
    return std::vector<int32_t>(search_heap + 1, search_heap + 1 + search_heap_length);
}

std::vector<int32_t> pop_all() {
    std::vector<int32_t> order;
    while (search_heap_length > 0) order.push_back(remove_search_heap_top());
    return order;
}

TEST(SearchHeap, TieRulesOfInsertionAndRemoval) {
    struct Case {
        std::vector<int32_t> priorities;  // triangle i gets priorities[i], inserted in order
        std::vector<int32_t> slots;
        std::vector<int32_t> pops;
    };
    // Worked by hand from the heap's rules (triangles A = 0, B = 1, ...).
    const Case cases[] = {
        {{5, 5, 5}, {1, 0, 2}, {1, 0, 2}},
        {{7, 3, 5, 3, 1, 3}, {4, 1, 5, 0, 3, 2}, {4, 5, 1, 3, 2, 0}},
        {{1, 2, 3, 4}, {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        clear_search_heap();
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            triangle_priorities[i] = c.priorities[i];
            insert_search_heap(int32_t(i));
        }
        EXPECT_EQ(heap_slots(), c.slots);
        EXPECT_EQ(pop_all(), c.pops);
        EXPECT_EQ(search_heap[1], -1);
    }
}

TEST(SearchHeap, FullHeapLosesItsLastSlot) {
    clear_search_heap();
    for (int32_t i = 0; i <= kSearchHeapSlots; ++i) triangle_priorities[i] = i;
    for (int32_t i = 0; i < kSearchHeapSlots; ++i) insert_search_heap(i);
    ASSERT_EQ(search_heap_length, 256);
    EXPECT_EQ(search_heap[256], 255);
    insert_search_heap(256);
    EXPECT_EQ(search_heap_length, 256);
    EXPECT_EQ(search_heap[256], 256);
    const std::vector<int32_t> order = pop_all();
    EXPECT_EQ(order.size(), 256u);
    EXPECT_EQ(std::count(order.begin(), order.end(), 255), 0);
}

TEST(SearchStamp, WrapClearsTheStampsOnce) {
    visit_stamp = 254;
    triangle_stamps[5] = 7;
    next_visit_stamp();
    EXPECT_EQ(visit_stamp, 255);
    EXPECT_EQ(triangle_stamps[5], 7);
    next_visit_stamp();
    EXPECT_EQ(visit_stamp, 1);
    EXPECT_EQ(triangle_stamps[5], 0);
}

class StripSearch : public NavTest {
  protected:
    void SetUp() override {
        NavTest::SetUp();
        strip_mesh(6);  // triangles 0 to 11 in a row
        route_point_a = {0, 0};
    }
    int32_t list[kCorridorCapacity];
};

TEST_F(StripSearch, StartEqualToGoalIsZeroSteps) {
    EXPECT_EQ(search_people_paired(4, 4, list), 0);
    EXPECT_EQ(list[0], 4);
}

TEST_F(StripSearch, CorridorRunsFromTheGoalBackToTheStart) {
    using Search = int32_t (*)(int32_t, int32_t, int32_t*);
    for (Search search : {search_people_paired, search_people_single, search_offroad_back,
                          search_offroad_forward, search_flying_back, search_flying_forward}) {
        ASSERT_EQ(search(2, 9, list), 7);
        for (int32_t i = 0; i <= 7; ++i) EXPECT_EQ(list[i], 2 + i);
    }
}

TEST_F(StripSearch, ClosedEdgesStopWalkersButNotFliers) {
    // Close the side between triangles 5 and 6 from 6's side: searches from 9 cannot cross.
    mesh_triangles[6].edge_flags &= ~1;
    EXPECT_EQ(search_people_paired(2, 9, list), -1);
    EXPECT_EQ(search_people_single(2, 9, list), -1);
    EXPECT_EQ(search_offroad_back(2, 9, list), -1);
    EXPECT_EQ(search_flying_back(2, 9, list), 7);
    // The other direction is still open.
    EXPECT_EQ(search_people_single(9, 2, list), 7);
}

TEST_F(StripSearch, OffroadBarrierAcceptedAtTheRouteStartOnly) {
    mesh_triangles[9].kind = kKindOffroadBarrier;
    // The back search starts in the goal's triangle of the route: not expanded.
    EXPECT_EQ(search_offroad_back(2, 9, list), -1);
    // ... and may end in it.
    EXPECT_EQ(search_offroad_back(9, 2, list), 7);
    // The forward search never enters it, but may start there.
    EXPECT_EQ(search_offroad_forward(9, 2, list), -1);
    EXPECT_EQ(search_offroad_forward(2, 9, list), 7);
    // People ignore kinds.
    EXPECT_EQ(search_people_single(9, 2, list), 7);
    mesh_triangles[9].kind = kKindFlyingBarrier;
    EXPECT_EQ(search_flying_back(2, 9, list), -1);
    EXPECT_EQ(search_flying_forward(9, 2, list), -1);
    EXPECT_EQ(search_offroad_forward(9, 2, list), 7);
}

TEST_F(StripSearch, ExtraLinkIsFollowedWhenFlagged) {
    mesh_triangles[6].edge_flags &= ~1;  // 6 cannot step back to 5
    mesh_triangles[6].link = 3;
    EXPECT_EQ(search_people_single(2, 9, list), -1);
    mesh_triangles[6].edge_flags |= kEdgeLinkOpen;
    ASSERT_EQ(search_people_single(2, 9, list), 5);
    const int32_t expected[] = {2, 3, 6, 7, 8, 9};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(list[i], expected[i]);
    // Vehicles never follow the extra link.
    EXPECT_EQ(search_offroad_back(2, 9, list), -1);
}

TEST_F(StripSearch, PairedSearchStopsWhenTheGoalComesToTheTop) {
    // From 2 both neighbours are reached: 1 (nearest corner (0, 100): estimate 100) and 3
    // (nearest corner (100, 100): 150). The paired search removes 1 and, seeing the goal 3
    // on top, stops without expanding 1, so 0 is never reached.
    ASSERT_EQ(search_people_paired(3, 2, list), 1);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 2);
    EXPECT_NE(triangle_stamps[0], visit_stamp);
    ASSERT_EQ(search_people_single(3, 2, list), 1);
    EXPECT_EQ(triangle_stamps[0], visit_stamp);
}

// A reached triangle's priority estimates the way from its nearest corner to route point A:
// the longer of the two distances plus half the shorter. A lies off the strip, at (270, 140).
TEST_F(StripSearch, AReachedTrianglesPriorityIsItsNearestCornersDistanceEstimate) {
    route_point_a = {270 * 256, 140 * 256};
    // The corners (200, 100) and (300, 100) are nearest for 3 and 4 and for 5 to 7: 70 + 40 / 2
    // and 40 + 30 / 2. (0, 0) to (300, 0) are 140 away in y.
    const int32_t expected[] = {240, 190, 175, 90, 90, 55, 55, 55, 150, 150, 250};
    ASSERT_EQ(search_people_single(0, 11, list), 11);
    for (int32_t t = 0; t <= 10; ++t) EXPECT_EQ(triangle_priorities[t], expected[t]) << t;
}

TEST_F(NavTest, CorridorLongerThanTheListFails) {
    strip_mesh(1550);  // 3100 triangles in a row
    route_point_a = {1550 * 100 * 256, 0};
    int32_t list[kCorridorCapacity];
    EXPECT_EQ(search_people_single(2999, 0, list), 2999);
    EXPECT_EQ(list[2999], 0);
    EXPECT_EQ(search_people_single(3000, 0, list), -1);
    EXPECT_EQ(search_people_single(3099, 0, list), -1);
}

TEST_F(NavTest, SearchOutsideTheMeshFails) {
    strip_mesh(2);
    int32_t list[kCorridorCapacity];
    EXPECT_EQ(search_people_single(-1, 0, list), -1);
    EXPECT_EQ(search_people_single(0, 4, list), -1);
}

}  // namespace
