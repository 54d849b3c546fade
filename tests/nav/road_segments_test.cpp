/*
 * Checks how a map position is matched to a stretch of road. First the five nearest usable nodes
 * are collected in a shared list, then the links leaving them are measured and the closest is
 * chosen, with penalised links left out. A link into a stop node is also passed over when a
 * vehicle is near that node or on the nearer half of the way to it. The chooser reads the shared
 * list, so the collecting step must come first for the same position.
 */
#include "nav/road_segments.h"

#include <gtest/gtest.h>

#include <vector>

#include "road_test_support.h"
#include "shell/mapwho.h"

namespace {

using RoadSegments = RoadTest;

std::vector<uint16_t> nearest_nodes() {
    return std::vector<uint16_t>(nearest_road_nodes.nodes,
                                 nearest_road_nodes.nodes + kNearestRoadNodes);
}
std::vector<int32_t> nearest_distances() {
    return std::vector<int32_t>(nearest_road_nodes.distances,
                                nearest_road_nodes.distances + kNearestRoadNodes);
}

TEST_F(RoadSegments, NearestNodesReplaceTheFarthestKeptSlot) {
    for (int32_t x : {10, 20, 30, 40, 50, 5}) add_node(x, 0);
    // These three lie closer than nearly all the others, yet their flags keep them out of the
    // list.
    add_node(1, 0, NODE_FOLLOWER);
    add_node(2, 0, NODE_STOP);
    add_node(0, 0, kNodeVacant);
    add_node(3, 0);
    find_nearest_nodes(0, 0);
    // Node 6 (25) takes the slot of node 5 (2500), then node 10 (9) that of node 4 (1600).
    EXPECT_EQ(nearest_nodes(), (std::vector<uint16_t>{1, 2, 3, 10, 6}));
    // Distances are squared, and a slot keeps its place when its node is replaced, so the list is
    // not sorted by distance.
    EXPECT_EQ(nearest_distances(), (std::vector<int32_t>{100, 400, 900, 9, 25}));
}

TEST_F(RoadSegments, FewNodesLeaveEmptySlots) {
    add_node(300, 400);
    add_node(0, 0, NODE_FOLLOWER);
    find_nearest_nodes(0, 0);
    EXPECT_EQ(nearest_nodes(), (std::vector<uint16_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(nearest_distances()[0], 250000);
    // An empty slot has node 0 and this large distance, which any real candidate undercuts.
    EXPECT_EQ(nearest_distances()[4], 0x0FFFFFFF);
    next_traffic = 1;
    find_nearest_nodes(0, 0);
    EXPECT_EQ(nearest_nodes(), (std::vector<uint16_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(choose_road_segment(0, 0).node, kNoRoadSegment);
}

TEST_F(RoadSegments, DistanceToASegment) {
    struct Case {
        int32_t nx, nz, mx, mz, px, pz;
        int32_t distance, along;
    };
    // `along` runs from 0 at the first node to 255 at the second. Beyond either end the distance
    // is the longer axis plus half the shorter: 40 + 30 / 2 = 55. In the last case the squared
    // length 100 shifted right by 8 would be 0, so the divisor is kept whole and the product is
    // scaled instead.
    const Case cases[] = {
        {0, 0, 100, 0, -30, 40, 55, 0},     // before the start: quick(30, 40)
        {0, 0, 100, 0, 130, -40, 55, 255},  // past the end
        {0, 0, 100, 0, 25, 40, 40, 64},     // 2500 / (10000 >> 8)
        {0, 0, 100, 0, 50, -20, 20, 128},
        {0, 0, 100, 100, 100, 0, 66, 128},  // 10000 / quick(100, 100); 10000 / 78
        {0, 0, 0, 0, 30, 40, 55, 0},        // no length
        {0, 0, 10, 0, 5, 3, 3, 128},        // too short for 256ths: 50 x 256 / 100
    };
    for (const Case& c : cases) {
        const SegmentDistance d = segment_distance(c.nx, c.nz, c.mx, c.mz, c.px, c.pz);
        EXPECT_EQ(d.distance, c.distance) << c.px << "," << c.pz << " to " << c.mx << "," << c.mz;
        EXPECT_EQ(d.along, c.along) << c.px << "," << c.pz << " to " << c.mx << "," << c.mz;
    }
}

// One node with three links, in slots 0 to 2: east, south and the stop node. The last two run
// along the same line x = 100, the stop node's link reaching twice as far, so positions beside the
// southern link are equally close to both.
class SegmentChoice : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        n = add_node(100, 100);
        east = add_node(1100, 100);
        south = add_node(100, 1100);
        stop = add_node(100, 2100, NODE_STOP);
        link(n, east);
        link(n, south);
        link(n, stop);
    }
    // Refills the nearest nodes for this position before choosing, as the choice depends on them.
    RoadSegment choose(int32_t x, int32_t z) {
        find_nearest_nodes(x, z);
        return choose_road_segment(x, z);
    }
    int32_t n = 0, east = 0, south = 0, stop = 0;
};

TEST_F(SegmentChoice, TheNearestLinkWinsAndPenalisedLinksAreSkipped) {
    // Slots 1 and 2 both pass 10 away, and the lower slot is kept on a tie.
    RoadSegment s = choose(110, 600);
    EXPECT_EQ(s.node, n);
    EXPECT_EQ(s.slot, 1);
    EXPECT_EQ(s.along, 128);  // 500 x 1000 / (1000000 >> 8)
    node(n).link_kinds[1] = LINK_PENALISED;
    node(n).link_kinds[2] = LINK_PENALISED;
    s = choose(110, 600);
    EXPECT_EQ(s.slot, 0) << "the eastern link, 500 away";
    // Slots 1 and 2 stay penalised, so getting slot 0 shows that 0x80 does not rule a link out.
    node(n).link_kinds[0] = 0x80;  // only the penalised bit counts
    EXPECT_EQ(choose(110, 600).slot, 0);
}

TEST_F(SegmentChoice, AStopNodeWithAVehicleNearIsPassedOver) {
    // The stop node's segment passes closest to (110, 1500); the southern one comes next.
    struct Case {
        int32_t vehicle_x, vehicle_z;
        int32_t slot;
    };
    // Cells are 256 wide. The stop node is in cell (0, 8), so (400, 2400) in cell (1, 9) is a
    // neighbour, while (900, 2100) in cell (3, 8) is too far aside. The point halfway to `n` is
    // (100, 1100), in cell (0, 4), which also holds (100, 1150); (100, 700) is in cell (0, 2).
    const Case cases[] = {
        {-1, -1, 2},     // no vehicle
        {400, 2400, 1},  // in a cell around the stop node
        {100, 1150, 1},  // halfway back, cell (0, 4)
        {100, 700, 2},   // beyond halfway
        {900, 2100, 2},  // three cells to the side
    };
    for (const Case& c : cases) {
        // Drops the previous case's vehicle from the map, as Thing 50 is used again.
        for (MapCell& cell : cells) cell.mapwho_head = 0;
        if (c.vehicle_x >= 0) add_vehicle(50, 40, c.vehicle_x, c.vehicle_z);
        const RoadSegment s = choose(110, 1500);
        EXPECT_EQ(s.node, n);
        EXPECT_EQ(s.slot, c.slot) << c.vehicle_x << "," << c.vehicle_z;
        find_nearest_nodes(110, 1500);
        EXPECT_EQ(choose_road_segment_at_start(110, 1500).slot, 2) << "no vehicle test";
    }
}

TEST_F(SegmentChoice, OnlyVehiclesCountAndCellsOffTheMapHoldNone) {
    // A stop node in the map's corner: the cells around it reach off the grid.
    const int32_t corner = add_node(0, 0, NODE_STOP);
    const int32_t from = add_node(0, 800);
    link(from, corner);
    // A person in the stop node's own cell must not count, so the link into the corner is still
    // chosen, 5 away from the position.
    thing(60).type = THING_TYPE_PERSON;
    thing(60).index = 60;
    link_thing_to_mapwho(60);  // at (0, 0)
    RoadSegment s = choose(5, 100);
    EXPECT_EQ(s.node, from);
    EXPECT_EQ(s.slot, 0);
    add_vehicle(61, 40, 10, 10);
    s = choose(5, 100);
    // Which segment is chosen instead does not matter here, only that the vehicle rules this one
    // out.
    EXPECT_FALSE(s.node == from && s.slot == 0);
}

}  // namespace
