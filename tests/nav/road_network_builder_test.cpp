/*
 * Checks that the fixture builder yields data the navigation code can use. One test compares the
 * serialised section byte by byte and then copies it back into node records; the other runs a
 * generated street grid through level preparation and the route search.
 */
#include "tests/fixtures/road_network_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "nav/road_network.h"
#include "nav/road_search.h"

namespace {

TEST(RoadNetworkBuilder, TheSectionIsTheNodeImageWithItsSpareRecords) {
    fixtures::RoadNetworkBuilder roads;
    const int32_t a = roads.add_node(0x1234, -2, NODE_STOP, 7);
    const int32_t b = roads.add_node(10, 20);
    roads.link(a, b, LINK_PENALISED);
    roads.node(b).links[3] = 321;
    const fixtures::Bytes section = roads.section(2);
    // Node 0, the two nodes added and the two spares make five records of 36 bytes, with two more
    // bytes after them.
    ASSERT_EQ(section.size(), 5u * 36 + 2);
    const uint8_t* first = section.data() + 36;
    EXPECT_EQ(first[0], 0x34);
    EXPECT_EQ(first[1], 0x12);
    EXPECT_EQ(first[2], 7);
    EXPECT_EQ(first[4], 0xFE);
    EXPECT_EQ(first[5], 0xFF);
    EXPECT_EQ(first[6], 0xFE) << "-2, the link to node 2";
    EXPECT_EQ(first[14], LINK_PENALISED);
    // Flags are a little-endian 16-bit field at offset 18, so the high byte comes second.
    EXPECT_EQ(first[19], NODE_STOP >> 8);
    EXPECT_EQ(section[72 + 12], 321 & 255);
    // Read back in place, as the map loader uses it.
    std::vector<TrafficNode> image(5);
    std::memcpy(image.data(), section.data(), 5 * 36);
    EXPECT_TRUE(traffic_nodes_valid(image.data(), roads.next_traffic(), 5));
    EXPECT_EQ(image[1].links[0], -b);
    EXPECT_EQ(image[2].links[3], 321);
}

TEST(RoadNetworkBuilder, AStreetGridIsOneNetwork) {
    fixtures::RoadNetworkBuilder roads = fixtures::street_grid(4, 3, 512, 1000, 2000);
    std::vector<TrafficNode> nodes = roads.nodes();
    ASSERT_TRUE(traffic_nodes_valid(nodes.data(), roads.next_traffic(), uint32_t(nodes.size())));
    // The globals borrow the local vector's storage, so they must be reset before it goes out of
    // scope.
    traffic_nodes = nodes.data();
    next_traffic = roads.next_traffic();
    prepare_traffic_nodes();
    EXPECT_EQ(source_nodes.count, 0) << "every junction can be reached";
    // Junctions are numbered from 1 along x first, so node 12 is the far corner of the 4 by 3
    // grid, at (2536, 3024).
    EXPECT_EQ(nodes[12].x, 1000 + 3 * 512);
    EXPECT_EQ(nodes[12].z, 2000 + 2 * 512);
    // Corner to corner is 3 + 2 streets: 6 junctions on any shortest way.
    search_road_nodes(-1, -12, road_route_nodes);
    EXPECT_EQ(road_route_nodes.count, 6);
    search_road_nodes(-12, -1, road_route_nodes);
    EXPECT_EQ(road_route_nodes.count, 6);
    traffic_nodes = nullptr;
    next_traffic = 0;
}

}  // namespace
