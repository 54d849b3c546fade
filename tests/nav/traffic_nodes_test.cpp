#include "nav/traffic_nodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ValidationCase {
    const char* what;
    uint32_t count;
    uint32_t capacity;
    int16_t link;  // given to node 3's slot 2
    bool valid;
};

TEST(TrafficNodes, LoadedSectionsAreCheckedBeforeUse) {
    const ValidationCase cases[] = {
        {"links within the nodes", 10, 60, -9, true},
        {"bridge building links", 10, 60, 999, true},
        {"link to the node past the last", 10, 60, -10, false},
        {"link far past the last", 10, 60, -32768, false},
        {"more nodes than room", 61, 60, 0, false},
        {"more nodes than the road code takes", 501, 600, 0, false},
        {"as many nodes as the road code takes", 500, 550, -499, true},
    };
    for (const ValidationCase& c : cases) {
        std::vector<TrafficNode> section(c.capacity);
        section[3].links[2] = c.link;
        EXPECT_EQ(traffic_nodes_valid(section.data(), c.count, c.capacity), c.valid) << c.what;
    }
    EXPECT_TRUE(traffic_nodes_valid(nullptr, 0, 0)) << "a map without roads";
    EXPECT_FALSE(traffic_nodes_valid(nullptr, 5, 50));
}

int16_t saved_to_current(int32_t saved) {
    return static_cast<int16_t>(saved + 100);
}

// The map file saves Thing indices in a node's bridge links and in its chain word (a door
// node's door): both become current indices; node refs and an empty chain word stay.
TEST(TrafficNodes, RelinkingTranslatesBridgeLinksAndTheChainWord) {
    std::vector<TrafficNode> section(5);
    section[1].links[0] = 7;
    section[1].links[1] = -2;
    section[1].next_node = 0;
    section[2].links[3] = 12;
    section[2].next_node = 25;
    section[3].next_node = -1;  // a saved SimpleThing index, as the translation takes it
    section[4].links[0] = 5;    // past next_traffic: not part of the map
    section[4].next_node = 6;
    traffic_nodes = section.data();
    next_traffic = 4;
    relink_traffic_node_links(saved_to_current);
    EXPECT_EQ(section[1].links[0], 107);
    EXPECT_EQ(section[1].links[1], -2);
    EXPECT_EQ(section[1].next_node, 0);
    EXPECT_EQ(section[2].links[3], 112);
    EXPECT_EQ(section[2].next_node, 125);
    EXPECT_EQ(section[3].next_node, 99);
    EXPECT_EQ(section[4].links[0], 5);
    EXPECT_EQ(section[4].next_node, 6);
    traffic_nodes = nullptr;
    next_traffic = 0;
}

}  // namespace
