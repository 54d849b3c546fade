#include "nav/node_chains.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "nav/road_vehicle_fields.h"
#include "road_test_support.h"

namespace {

// Follower nodes S (1000, 1000) -> A (2000, 1000) -> B (3000, 1000) and S -> C (1000, 2000)
// -> D (1000, 3000); A also links to X, which is no follower node, and S to G by a link of
// another group and to the bridge building 6, whose index is also that of the follower node
// U (9000, 9000) that nothing links to.
class NodeChains : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        s = add_node(1000, 1000, NODE_FOLLOWER);
        a = add_node(2000, 1000, NODE_FOLLOWER);
        b = add_node(3000, 1000, NODE_FOLLOWER);
        c = add_node(1000, 2000, NODE_FOLLOWER);
        d = add_node(1000, 3000, NODE_FOLLOWER);
        u = add_node(9000, 9000, NODE_FOLLOWER);
        x = add_node(2000, 2000);
        g = add_node(2000, 0, NODE_FOLLOWER);
        node(s).links[0] = int16_t(u);  // the bridge building
        link(s, a);
        link(s, c);
        link(s, g, 0x80);
        link(a, b);
        link(a, x);
        link(c, d);
        node(x).next_node = 55;
        vehicle_ = &add_vehicle(20, VEHICLE_NODE_FOLLOWER, 1000, 1100);
        set_road_node(*vehicle_, int16_t(s));
    }
    std::vector<int16_t> next_nodes() {
        std::vector<int16_t> out;
        for (int32_t n = 1; n < next_traffic; ++n) out.push_back(node(n).next_node);
        return out;
    }
    int32_t s = 0, a = 0, b = 0, c = 0, d = 0, u = 0, x = 0, g = 0;
    Thing* vehicle_ = nullptr;
};

TEST_F(NodeChains, TheChainLeadsToTheReachedNodeNearestThePoint) {
    find_nearest_reachable_node(*vehicle_, 3100, 1000);
    // S -> A -> B; C and D keep their parents, U and G were not reached, X takes no part.
    EXPECT_EQ(next_nodes(), (std::vector<int16_t>{int16_t(a), int16_t(b), 0, int16_t(s), int16_t(c),
                                                  -1, 55, -1}));
    find_nearest_reachable_node(*vehicle_, 1000, 4400);  // D is 1400 away: 1960000
    EXPECT_EQ(next_nodes(), (std::vector<int16_t>{int16_t(c), int16_t(s), int16_t(a), int16_t(d), 0,
                                                  -1, 55, -1}));
}

TEST_F(NodeChains, APointOutOfReachPreparesNoChain) {
    find_nearest_reachable_node(*vehicle_, 1000, 4500);  // D is 1500 away: 2250000
    EXPECT_EQ(node(s).next_node, 0);
    EXPECT_EQ(node(d).next_node, c) << "parents are left as the search set them";
}

TEST_F(NodeChains, AVehicleOffTheNetworkPreparesNothing) {
    for (int16_t start : {0, -2, 300}) {
        set_road_node(*vehicle_, start);
        find_nearest_reachable_node(*vehicle_, 3000, 1000);
        EXPECT_EQ(next_nodes(), (std::vector<int16_t>{-1, -1, -1, -1, -1, -1, 55, -1}));
    }
}

using NodeChainGrid = RoadTest;

TEST_F(NodeChainGrid, LargeNetworksGiveAChainThatEnds) {
    // 20 x 20 follower nodes 300 apart, each linked to its four neighbours: more pending
    // nodes than the search's ring holds.
    constexpr int32_t kSide = 20;
    for (int32_t r = 0; r < kSide; ++r)
        for (int32_t col = 0; col < kSide; ++col)
            add_node(200 + col * 300, 200 + r * 300, NODE_FOLLOWER);
    auto at = [](int32_t col, int32_t r) { return 1 + r * kSide + col; };
    for (int32_t r = 0; r < kSide; ++r)
        for (int32_t col = 0; col < kSide; ++col) {
            if (col > 0) link(at(col, r), at(col - 1, r));
            if (col + 1 < kSide) link(at(col, r), at(col + 1, r));
            if (r > 0) link(at(col, r), at(col, r - 1));
            if (r + 1 < kSide) link(at(col, r), at(col, r + 1));
        }
    Thing& v = add_vehicle(20, VEHICLE_NODE_FOLLOWER, 3200, 3200);
    const int32_t start = at(10, 10);
    set_road_node(v, int16_t(start));
    for (auto [px, pz] : {std::pair{200, 200}, {5900, 5900}, {3300, 200}}) {
        find_nearest_reachable_node(v, px, pz);
        int32_t n = start, steps = 0;
        while (node(n).next_node != 0 && steps < kSide * kSide) {
            const int32_t next = node(n).next_node;
            ASSERT_GE(next, 1);
            ASSERT_LT(next, next_traffic);
            bool linked = false;
            for (int16_t l : node(n).links) linked = linked || l == -next;
            ASSERT_TRUE(linked) << n << " -> " << next;
            n = next;
            ++steps;
        }
        EXPECT_LT(steps, kSide * kSide) << "the chain ends";
        if (steps > 0) {
            const int64_t dx = px - node(n).x, dz = pz - node(n).z;
            EXPECT_LT(dx * dx + dz * dz, 2097152) << px << "," << pz;
        }
    }
}

}  // namespace
