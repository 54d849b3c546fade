/*
 * Checks what is worked out once when a level starts: node flags, the two lists of source nodes,
 * the cost and far node of each bridge, and the exit seed. The classification tests build small
 * link graphs and compare flags before and after. The bridge tests use a two-piece chain between
 * two nodes and cost it from either end. The last test runs the whole preparation, which finds the
 * bridges through the list of used Things.
 */
#include "nav/road_network.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/node_exits.h"
#include "nav/road_vehicle_fields.h"
#include "road_test_support.h"
#include "shell/thing_pools.h"

namespace {

using RoadNetwork = RoadTest;

// Copies just the first `count` entries, as the rest of the fixed array holds no listed nodes.
std::vector<uint16_t> listed(const SourceNodeList& list) {
    return std::vector<uint16_t>(list.nodes, list.nodes + list.count);
}

TEST_F(RoadNetwork, LevelStartClassifiesTheNodes) {
    struct Expect {
        uint16_t flags_before;
        uint16_t flags_after;
    };
    // The index is the node number. Node 12 starts with stale classification bits to show that
    // they are cleared while NODE_STOP stays. Node 7 has nothing linking to it, but NODE_NO_SOURCE
    // keeps it from being marked or listed.
    const Expect expect[] = {
        {0, 0},                                          // node 0 is not used
        {0, NODE_SOURCE},                                // 1: nothing links to it
        {0, 0},                                          // 2
        {0, NODE_DEAD_END},                              // 3: links to nothing
        {0, kNodeVacant},                                // 4: linked neither way
        {NODE_FOLLOWER, NODE_FOLLOWER | NODE_SOURCE},    // 5
        {NODE_FOLLOWER, NODE_FOLLOWER | NODE_DEAD_END},  // 6
        {NODE_NO_SOURCE, NODE_NO_SOURCE},                // 7
        {NODE_FOLLOWER | NODE_NO_SOURCE,                 // 8
         NODE_FOLLOWER | NODE_NO_SOURCE | NODE_DEAD_END},
        {NODE_PENALISED, NODE_PENALISED | NODE_SOURCE},  // 9
        {kNodeVacant, kNodeVacant},                      // 10
        {0, 0},                                          // 11: a vacant node links here
        {NODE_RESERVED | NODE_DEAD_END | NODE_SOURCE | NODE_STOP, NODE_STOP},  // 12
    };
    for (int32_t n = 1; n < 13; ++n) add_node(10 * n, 0, expect[n].flags_before);
    link(1, 2);
    link(1, 12);
    link(2, 3);
    link(5, 6);
    link(7, 2);
    // The kind 0x80 is there to show that penalising a node adds its bit to the link kinds and
    // keeps the others, giving 0xC0.
    link(9, 2, 0x80);
    link(10, 11);
    link(11, 2);
    link(12, 2);
    prepare_traffic_nodes();
    for (int32_t n = 1; n < 13; ++n) EXPECT_EQ(node(n).flags, expect[n].flags_after) << n;
    EXPECT_EQ(listed(source_nodes), (std::vector<uint16_t>{1, 9}));
    EXPECT_EQ(listed(follower_sources), (std::vector<uint16_t>{5}));
    for (uint8_t kind : node(9).link_kinds) EXPECT_EQ(kind & LINK_PENALISED, LINK_PENALISED);
    EXPECT_EQ(node(9).link_kinds[0], 0xC0);
    EXPECT_EQ(node(1).link_kinds[0], 0);
}

// The hub is node 1, so the 33 sources are nodes 2 to 34 and the list's last entry is 33. The
// follower hub is node 35, its sources are nodes 36 to 52, and the list of 16 ends before 52.
TEST_F(RoadNetwork, SourceListsStopAtTheirSizeButEverySourceIsMarked) {
    const int32_t hub = add_node(0, 0);
    for (int32_t i = 0; i < 33; ++i) link(add_node(100 + i, 0), hub);
    const int32_t follower_hub = add_node(0, 500, NODE_FOLLOWER);
    for (int32_t i = 0; i < 17; ++i) link(add_node(100 + i, 500, NODE_FOLLOWER), follower_hub);
    prepare_traffic_nodes();
    EXPECT_EQ(source_nodes.count, 32);
    EXPECT_EQ(source_nodes.nodes[31], 33);
    EXPECT_EQ(node(34).flags, NODE_SOURCE) << "the 33rd source is marked, not listed";
    EXPECT_EQ(follower_sources.count, 16);
    EXPECT_EQ(follower_sources.nodes[0], 36);
    EXPECT_EQ(node(52).flags, NODE_FOLLOWER | NODE_SOURCE);
}

// A chain of two bridge pieces between nodes E and F. In the chain fields a negative value is a
// node ref and a positive one the index of the neighbouring piece. The last two arguments of each
// piece give its direction; an end point lies seven times that from its centre, so the piece at x
// = 300 ends at 370 going forward.
class BridgeCosts : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        e = add_node(100, 50);
        f = add_node(1000, 100);
        // Two pieces from E to F, ends pointing along +x.
        Thing& t1 = add_bridge_piece(10, 300, 100, 10, 0);
        Thing& t2 = add_bridge_piece(11, 600, 100, 10, 0);
        set_chain_prev(t1, int16_t(-e));
        set_chain_next(t1, 11);
        set_chain_prev(t2, 10);
        set_chain_next(t2, int16_t(-f));
    }
    int32_t e = 0, f = 0;
};

TEST_F(BridgeCosts, CrossingFromTheFirstPieceSumsTheEndPoints) {
    // One call from an end piece fills in both ends, each with the node on the opposite side. Each
    // leg costs its longer axis plus half the shorter: 270 + 50 / 2 = 295 for the first, and 295 +
    // 300 + 330 = 925.
    set_road_link_cost(thing(10));
    // E (100, 50) -> (370, 100): 270 + 25; -> (670, 100): 300; -> F (1000, 100): 330.
    EXPECT_EQ(bridge_far_node(thing(10)), -f);
    EXPECT_EQ(bridge_cost(thing(10)), 925);
    EXPECT_EQ(bridge_far_node(thing(11)), -e);
    EXPECT_EQ(bridge_cost(thing(11)), 925);
}

TEST_F(BridgeCosts, CrossingFromTheLastPieceWalksBackwards) {
    // Wrong costs are planted first, so a piece that the call does not write would show.
    set_bridge_cost(thing(11), 1);
    set_bridge_cost(thing(10), 1);
    set_road_link_cost(thing(11));
    // F (1000, 100) -> (530, 100): 470; -> (230, 100): 300; -> E (100, 50): 130 + 25.
    EXPECT_EQ(bridge_far_node(thing(11)), -e);
    EXPECT_EQ(bridge_cost(thing(11)), 925);
    EXPECT_EQ(bridge_far_node(thing(10)), -f);
    EXPECT_EQ(bridge_cost(thing(10)), 925);
}

TEST_F(BridgeCosts, MiddlePiecesAndOtherBuildingsAreLeftAlone) {
    // Both neighbours are pieces, so this one touches no node and the call must leave the planted
    // -77 in place.
    Thing& middle = add_bridge_piece(12, 500, 100, 10, 0);
    set_chain_prev(middle, 10);
    set_chain_next(middle, 11);
    set_bridge_far_node(middle, -77);
    set_road_link_cost(middle);
    EXPECT_EQ(bridge_far_node(middle), -77);
    thing(10).subtype = 20;
    set_road_link_cost(thing(10));
    EXPECT_EQ(bridge_far_node(thing(10)), 0);
    EXPECT_EQ(bridge_far_node(thing(11)), 0);
}

TEST_F(BridgeCosts, ABridgeOfOnePieceKeepsTheNodeItStartsFrom) {
    const int32_t g = add_node(400, 300);
    const int32_t h = add_node(400, 600);
    // With direction (0, 5) the end point lies at z = 400 + 7 x 5 = 435. The piece is both first
    // and last in its chain, so the single far node field has to serve both directions.
    Thing& single = add_bridge_piece(12, 400, 400, 0, 5);
    set_chain_prev(single, int16_t(-g));
    set_chain_next(single, int16_t(-h));
    set_road_link_cost(single);
    // G -> (400, 435): 135; -> H: 165.
    EXPECT_EQ(bridge_far_node(single), -g);
    EXPECT_EQ(bridge_cost(single), 300);
}

TEST_F(BridgeCosts, ChainsThatEndNowhereOrLoopCannotBeCrossed) {
    set_chain_next(thing(11), 0);
    // A far node is planted before each call, to show that a failed walk resets it to 0 and does
    // not leave an old value behind.
    set_bridge_far_node(thing(10), -f);
    set_road_link_cost(thing(10));
    EXPECT_EQ(bridge_far_node(thing(10)), 0);
    // The walk has to give up by itself here, since no node ref ever ends this chain.
    set_chain_next(thing(11), 10);  // back to the first piece, for ever
    set_bridge_far_node(thing(10), -f);
    set_road_link_cost(thing(10));
    EXPECT_EQ(bridge_far_node(thing(10)), 0);
}

TEST_F(BridgeCosts, LevelStartCostsBridgesClassifiesNodesAndResetsTheExits) {
    // The pieces are put on the used list by hand, 10 then 11 then the end mark 0, because the
    // preparation finds bridges by walking that list.
    used_thing_head = 10;
    thing(10).next = 11;
    thing(11).next = 0;
    things_in_use = 2;
    link(e, 10);
    link(f, e);
    // Any value other than the initial seed will do, so that the reset shows.
    exit_seed = 12345;
    prepare_road_network();
    EXPECT_EQ(bridge_cost(thing(10)), 925);
    EXPECT_EQ(bridge_far_node(thing(11)), -e);
    EXPECT_EQ(node(e).flags, 0);
    EXPECT_EQ(node(f).flags, NODE_SOURCE) << "a bridge is no node link";
    EXPECT_EQ(listed(source_nodes), (std::vector<uint16_t>{uint16_t(f)}));
    EXPECT_EQ(exit_seed, kInitialExitSeed);
}

}  // namespace
