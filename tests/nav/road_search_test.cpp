/*
 * Checks the search that turns two node refs into a route through links and bridges. Nodes leave a
 * heap cheapest first, each remembers the parent it was reached from, and the finished route is
 * written from goal to start into a caller's buffer. Failure is reported by kNoRoadRoute in the
 * first entry. The tests fix behaviour that differs from a plain shortest-path search: it stops at
 * the first link into the goal, penalises some links and ignores blocking in certain cases.
 */
#include "nav/road_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/road_vehicle_fields.h"
#include "road_test_support.h"

namespace {

class RoadSearch : public RoadTest {
  protected:
    // Takes plain node numbers and negates them into refs. An empty result stands for no route, so
    // tests can compare whole vectors.
    std::vector<int16_t> route(int32_t from, int32_t to) {
        search_road_nodes(-from, -to, road_route_nodes);
        if (!road_route_found(road_route_nodes)) return {};
        return std::vector<int16_t>(road_route_nodes.refs,
                                    road_route_nodes.refs + road_route_nodes.count);
    }
    static std::vector<int16_t> refs(std::initializer_list<int32_t> nodes) {
        std::vector<int16_t> out;
        for (int32_t n : nodes) out.push_back(int16_t(-n));
        return out;
    }
};

TEST_F(RoadSearch, NothingIsSearchedForOneNodeOrAnythingButNodes) {
    const int32_t a = add_node(0, 0), b = add_node(100, 0);
    link(a, b);
    // In turn: start equal to goal, a start that is not a node ref, no goal, a node past the end
    // of the network, and a Thing index as goal.
    const int32_t cases[][2] = {{-a, -a}, {a, -b}, {-a, 0}, {-a, -60}, {-a, 7}};
    for (const auto& c : cases) {
        // A stale entry is planted so that the no-route mark must have been written by this call.
        road_route_nodes.refs[0] = -1;
        search_road_nodes(c[0], c[1], road_route_nodes);
        EXPECT_EQ(road_route_nodes.refs[0], kNoRoadRoute) << c[0] << " to " << c[1];
    }
    EXPECT_EQ(node(b).search_parent, 0) << "no search ran";
}

TEST_F(RoadSearch, TheRouteRunsFromGoalBackToStart) {
    const int32_t first = add_line(4, 0, 0, 100);
    EXPECT_EQ(route(first, first + 3), refs({first + 3, first + 2, first + 1, first}));
    EXPECT_EQ(route(first, first + 1), refs({first + 1, first}));
    EXPECT_TRUE(route(first + 3, first).empty()) << "links run one way";
    EXPECT_EQ(road_route_nodes.refs[0], kNoRoadRoute);
}

TEST_F(RoadSearch, TheFirstLinkIntoTheGoalEndsTheSearch) {
    // Via 2 the way is 10 + 510, via 4 it is 20 + 480; 2 leaves the heap first.
    const int32_t start = add_node(0, 0), near = add_node(-10, 0), goal = add_node(500, 0);
    const int32_t better = add_node(20, 0);
    link(start, near);
    link(start, better);
    link(near, goal);
    link(better, goal);
    // The goal never waits in the heap to be compared: 520 through `near` is accepted although
    // `better` would make it 500. Changing this would change the routes vehicles take.
    EXPECT_EQ(route(start, goal), refs({goal, near, start}));
}

TEST_F(RoadSearch, PenalisedLinksCostFiveHundredMore) {
    // `mid` costs 10 + quick(490, 50) = 525 via `short_way`, 100 + quick(500, -50) = 625 via
    // `long_way`; with the penalty `short_way` itself costs 510 and leaves the heap last.
    const int32_t start = add_node(0, 0), short_way = add_node(10, 0);
    const int32_t long_way = add_node(0, 100), mid = add_node(500, 50), goal = add_node(1000, 0);
    link(start, short_way);
    link(start, long_way);
    link(short_way, mid);
    link(long_way, mid);
    link(mid, goal);
    EXPECT_EQ(route(start, goal), refs({goal, mid, short_way, start}));
    EXPECT_EQ(node(short_way).search_cost, 10);
    // Slot 0 holds the link to `short_way`, the first one added.
    node(start).link_kinds[0] = LINK_PENALISED;
    // `short_way` now offers `mid` at 510 + 515 = 1025, which does not beat the 625 it already has
    // through `long_way`.
    EXPECT_EQ(route(start, goal), refs({goal, mid, long_way, start}));
    EXPECT_EQ(node(short_way).search_cost, 510);
}

TEST_F(RoadSearch, BlockedNodesAreAvoidedButABlockedGoalIsReached) {
    struct Case {
        uint16_t middle_flags;
        uint16_t goal_flags;
        bool through_middle;
    };
    // Either bit 0x2000 alone or the full NODE_BLOCKED closes a middle node, while 0x1000 by
    // itself does not. The direct way costs 100 to the middle against 350 to `around`, so the
    // detour is taken only when the middle is closed.
    const Case cases[] = {
        {0, 0, true},
        {0x1000, 0, true},
        {0x2000, 0, false},
        {NODE_BLOCKED, 0, false},
        {0, NODE_BLOCKED, true},
    };
    for (const Case& c : cases) {
        // Empties the network, so each case numbers its nodes from 1 again.
        next_traffic = 1;
        const int32_t start = add_node(0, 0), middle = add_node(100, 0, c.middle_flags);
        const int32_t around = add_node(100, 300), goal = add_node(200, 0, c.goal_flags);
        link(start, middle);
        link(start, around);
        link(middle, goal);
        link(around, goal);
        const int32_t via = c.through_middle ? middle : around;
        EXPECT_EQ(route(start, goal), refs({goal, via, start})) << c.middle_flags;
    }
}

TEST_F(RoadSearch, BridgesAreCrossedAtTheirCostWithoutTheBlockingTest) {
    // `far` is blocked on purpose: a link to it would be refused, but arriving over a bridge is
    // allowed.
    const int32_t start = add_node(0, 0), far = add_node(1000, 0, NODE_BLOCKED);
    const int32_t goal = add_node(1100, 0), other = add_node(0, 50);
    Thing& bridge = add_bridge_piece(20, 500, 0, 10, 0);
    set_bridge_far_node(bridge, int16_t(-far));
    set_bridge_cost(bridge, 40);
    link(other, goal);
    // A positive link value is a bridge's Thing index. Slot 0 is filled before link() is called,
    // so `other` gets a later slot.
    node(start).links[0] = 20;
    link(start, other);
    link(far, goal);
    // Over the bridge `far` costs 40, less than `other` at 50.
    EXPECT_EQ(route(start, goal), refs({goal, far, start}));
    EXPECT_EQ(node(far).search_cost, 40);
    // At 60 the bridge loses to `other` at 50, which leaves the heap first and links straight to
    // the goal.
    set_bridge_cost(bridge, 60);
    EXPECT_EQ(route(start, goal), refs({goal, other, start}));
    // A bridge straight onto the goal ends the search there.
    EXPECT_EQ(route(start, far), refs({far, start}));
}

TEST_F(RoadSearch, LinksOutsideTheNetworkAreNotFollowed) {
    const int32_t start = add_node(0, 0), goal = add_node(100, 0);
    node(start).links[0] = int16_t(-(goal + 40));  // past next_traffic
    node(start).links[1] = 1200;                   // no Thing
    node(start).links[2] = 30;                     // a Thing whose far node is nothing
    set_bridge_far_node(thing(30), -450);
    EXPECT_TRUE(route(start, goal).empty());
    // A valid link in the last slot is still found, so bad entries are skipped one by one and do
    // not end the scan of the node's links.
    link_in_slot(start, 3, goal);
    EXPECT_EQ(route(start, goal), refs({goal, start}));
}

TEST_F(RoadSearch, RoutesLongerThanTheOldBufferAreKeptWhole) {
    // Node 0 is not used, so this is the longest line the node table can hold, and its route
    // visits every node.
    const int32_t first = add_line(kMaxTrafficNodes - 1, 0, 0, 20);
    const int32_t last = first + kMaxTrafficNodes - 2;
    const std::vector<int16_t> found = route(first, last);
    ASSERT_EQ(found.size(), size_t(kMaxTrafficNodes - 1));
    EXPECT_EQ(found.front(), -last);
    // Entries run backwards from the goal, so entry 200 is the node 200 places before the last.
    EXPECT_EQ(found[200], -(last - 200));
    EXPECT_EQ(found.back(), -first);
}

}  // namespace
