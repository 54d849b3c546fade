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

TEST(TrafficNodes, RelinkingTranslatesBridgeLinksOnly) {
    std::vector<TrafficNode> section(4);
    section[1].links[0] = 7;
    section[1].links[1] = -2;
    section[2].links[3] = 12;
    section[2].next_node = 3;
    section[3].links[0] = 5;  // past next_traffic: not part of the map
    traffic_nodes = section.data();
    next_traffic = 3;
    relink_traffic_node_links(saved_to_current);
    EXPECT_EQ(section[1].links[0], 107);
    EXPECT_EQ(section[1].links[1], -2);
    EXPECT_EQ(section[2].links[3], 112);
    EXPECT_EQ(section[2].next_node, 3) << "a node index, not a Thing index";
    EXPECT_EQ(section[3].links[0], 5);
    traffic_nodes = nullptr;
    next_traffic = 0;
}

}  // namespace
