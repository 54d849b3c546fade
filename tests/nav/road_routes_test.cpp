#include "nav/road_routes.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/road_search.h"
#include "nav/road_vehicle_fields.h"
#include "road_test_support.h"

namespace {

uint32_t ratio_of(const Thing& car) {
    return (road_state(car) >> 8) & 255u;
}

// Nodes 1 to 3 along x, 256 apart at z = 0, each linked to the next, then node 4 at
// (512, 800) with the links 3 -> 4 -> 1: along the line `along` is the distance from the
// segment's first node.
class RoadRoutes : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        add_line(3, 0, 0, 256);
        add_node(512, 800);
        link(3, 4);
        link(4, 1);
        car_ = &add_vehicle(30, 40, 0, 5);
        set_road_node(car(), -1);
    }
    Thing& car() { return *car_; }
    Thing* car_ = nullptr;
};

TEST_F(RoadRoutes, ThePlanPacksTheTurnsAndTheApproachRatio) {
    struct Case {
        int32_t x;
        uint32_t ratio;
    };
    const Case cases[] = {{256 + 10, 35}, {256 + 240, 220}, {256 + 100, 100}};
    for (const Case& c : cases) {
        set_road_state(car(), 0xABCD00C0u);  // bits 6 and 7 and 16 to 31 as they were
        ASSERT_EQ(plan_road_route(car(), c.x, 5), 1) << c.x;
        EXPECT_EQ(ratio_of(car()), c.ratio) << c.x;
        EXPECT_EQ(road_choice_count(car()), 1u) << "node 1 to node 2";
        EXPECT_EQ(road_state(car()) & 0xFFFF00C0u, 0xABCD00C0u);
        EXPECT_EQ(road_turns(car()) & 3u, 0u) << "node 1's link to node 2 is in slot 0";
        EXPECT_EQ(road_target(car()), 0xFFFE0000u) << "node 2's ref, slot 0";
        EXPECT_EQ(drive_goal_x(car()), c.x);
        EXPECT_EQ(drive_goal_z(car()), 5);
    }
}

TEST_F(RoadRoutes, ASegmentIntoAStopNodeStopsAtTwoHundred) {
    const int32_t stop = add_node(256, 600, NODE_STOP);
    link(2, stop);
    ASSERT_EQ(plan_road_route(car(), 260, 500), 1);
    EXPECT_EQ(road_target(car()), (uint32_t(uint16_t(-2)) << 16) | 1u);
    EXPECT_EQ(ratio_of(car()), 200u);
}

TEST_F(RoadRoutes, ACarAlreadyOnTheSegmentStopsShortOfTheStopPoint) {
    // The car drives from node 2 to node 3 (slot 0), at (306, 5): an octagonal 50 of 246,
    // so 52/256 of the way. The goal is 100/256 along.
    set_road_state(car(), (uint32_t(uint16_t(-2)) << 16) | (0u << 6));
    set_road_node(car(), -3);
    car().x = (256 + 50) * 256;
    EXPECT_EQ(plan_road_route(car(), 256 + 100, 5), 2);
    EXPECT_EQ(car().state, kVehicleStopping);
    EXPECT_EQ(road_turns(car()), pack_road_point(256 + 100, 0));
    // 150 along is past the stop point: planned the long way round, 3 -> 4 -> 1 -> 2.
    car().x = (256 + 150) * 256;
    car().state = 0;
    EXPECT_EQ(plan_road_route(car(), 256 + 100, 5), 1);
    EXPECT_EQ(car().state, 0);
    EXPECT_EQ(road_choice_count(car()), 3u);
}

TEST_F(RoadRoutes, ASegmentWithoutLengthIsPlannedAsUsual) {
    // Two nodes in one place, linked both ways. Node b is kept in the first slot of the
    // nearest nodes (it replaces node 1), so its link to a is the segment chosen.
    const int32_t a = add_node(2000, 2000), b = add_node(2000, 2000);
    link(a, b);
    link(b, a);
    set_road_state(car(), uint32_t(uint16_t(-b)) << 16);
    set_road_node(car(), int16_t(-a));
    car().x = 2000 * 256;
    car().z = 2010 * 256;
    EXPECT_EQ(plan_road_route(car(), 2000, 2010), 1);
    EXPECT_EQ(road_target(car()), uint32_t(uint16_t(-b)) << 16);
    EXPECT_EQ(road_choice_count(car()), 1u);
}

TEST_F(RoadRoutes, AtTheSegmentsNodeOnlyTheSlotIsKept) {
    set_road_node(car(), -2);
    set_road_state(car(), 0x1234FFFFu);
    ASSERT_EQ(plan_road_route(car(), 256 + 100, 5), 1);
    EXPECT_EQ(road_state(car()), 0x123464C0u) << "ratio 100, no choices, slot bits kept";
    EXPECT_EQ(road_turns(car()), 0u);
}

TEST_F(RoadRoutes, NoRoadOrNoRouteGivesNothing) {
    set_road_node(car(), -1);
    node(1).links[0] = 0;  // node 1 now leads nowhere
    EXPECT_EQ(plan_road_route(car(), 256 + 100, 5), 0);
    EXPECT_EQ(check_road_route(car(), 256 + 100, 5), 0);
    EXPECT_EQ(drive_goal_x(car()), 256 + 100) << "the goal is kept even so";
    EXPECT_EQ(check_road_route(car(), 10, 5), 0) << "node 1's own links are gone";
    next_traffic = 1;
    EXPECT_EQ(plan_road_route(car(), 256 + 100, 5), 0);
    EXPECT_EQ(check_road_route(car(), 256 + 100, 5), 0);
}

TEST_F(RoadRoutes, CheckingARoute) {
    EXPECT_EQ(check_road_route(car(), 256 + 100, 5), 1);
    EXPECT_EQ(check_road_route(car(), 100, 5), 1) << "the car's own node";
    set_road_node(car(), 7);  // a bridge, not a node
    EXPECT_EQ(check_road_route(car(), 256 + 100, 5), 0);
}

class LongRoute : public RoadTest {
  protected:
    // Nodes 1 to 21, 256 apart; node i links to node i + 1 in slot i mod 4.
    void SetUp() override {
        RoadTest::SetUp();
        for (int32_t i = 1; i <= 21; ++i) add_node((i - 1) * 256, 0);
        for (int32_t i = 1; i < 21; ++i) link_in_slot(i, i % 4, i + 1);
        car_ = &add_vehicle(30, 40, 0, 5);
        set_road_node(*car_, -1);
    }
    Thing* car_ = nullptr;
};

TEST_F(LongRoute, SixteenTurnsArePackedAndRefreshBringsTheRest) {
    Thing& car = *car_;
    // The goal lies on segment 20 -> 21: 19 turns from node 1 to node 20.
    ASSERT_EQ(plan_road_route(car, 19 * 256 + 128, 3), 1);
    EXPECT_EQ(road_choice_count(car), 16u);
    EXPECT_EQ(road_target(car), (uint32_t(uint16_t(-20)) << 16) | 0u);
    for (int32_t node_now = 1; node_now <= 16; ++node_now) {
        ASSERT_EQ(is_road_route_empty(car), 0);
        EXPECT_EQ(pop_road_turn(car), node_now % 4) << "leaving node " << node_now;
    }
    EXPECT_EQ(is_road_route_empty(car), 1);
    set_road_node(car, -17);
    ASSERT_EQ(refresh_road_route(car), 1);
    EXPECT_EQ(road_choice_count(car), 3u);
    EXPECT_EQ(ratio_of(car), 128u) << "the ratio stays";
    for (int32_t node_now = 17; node_now <= 19; ++node_now)
        EXPECT_EQ(pop_road_turn(car), node_now % 4) << "leaving node " << node_now;
    EXPECT_EQ(is_road_route_empty(car), 1);
    node(18).links[2] = 0;
    set_road_node(car, -17);
    EXPECT_EQ(refresh_road_route(car), 0);
}

TEST_F(LongRoute, ABridgeOnTheWayIsTakenByItsSlot) {
    Thing& car = *car_;
    Thing& bridge = add_bridge_piece(40, 600, 0, 0, 0);
    set_bridge_far_node(bridge, -4);
    set_bridge_cost(bridge, 1);
    node(2).links[0] = 40;  // node 2 reaches node 4 over the bridge as well
    ASSERT_EQ(plan_road_route(car, 4 * 256 + 128, 3), 1);
    EXPECT_EQ(road_choice_count(car), 3u);  // 1 -> 2 -> 4 -> 5
    EXPECT_EQ(road_turns(car) & 63u, (1u) | (0u << 2) | (0u << 4));
}

TEST(RoadTurns, PoppingShiftsArithmeticallyAndCountsDown) {
    Thing car{};
    set_road_turns(car, 0x80000002u);
    set_road_state(car, 0x00000042u);
    EXPECT_EQ(pop_road_turn(car), 2);
    EXPECT_EQ(road_turns(car), 0xE0000000u);
    EXPECT_EQ(road_state(car), 0x00000041u);
}

TEST(RoadRegoals, StandingCarsArePointedAtANewGoal) {
    struct Case {
        uint32_t progress;
        uint32_t count;
    };
    for (Case c : {Case{0, 10}, Case{9, 5}, Case{17, 0}}) {
        Thing car{};
        set_road_turns(car, 0x77770000u | c.progress);
        set_road_state(car, 0xFFFFFFC0u);
        EXPECT_EQ(abort_vehicle_parking(car, 300, -2), 1);
        EXPECT_EQ(car.state, kVehicleUnparking);
        EXPECT_EQ(road_choice_count(car), c.count) << c.progress;
        EXPECT_EQ(road_turns(car), 0x012CFFFEu);
    }
    Thing car{};
    set_road_target(car, 0x00030005u);
    EXPECT_EQ(unpark_vehicle(car, 1, 2), 1);
    EXPECT_EQ(car.state, kVehicleUnparking);
    EXPECT_EQ(road_target(car), 0x0006000Au);
    EXPECT_EQ(road_turns(car), 0x00010002u);
    EXPECT_EQ(road_choice_count(car), 10u);
    EXPECT_EQ(restart_stopped_vehicle(car, 3, 4), 1);
    EXPECT_EQ(car.state, kVehicleLeaveStopNode);
    EXPECT_EQ(road_turns(car), 0x00030004u);
    EXPECT_EQ(road_choice_count(car), 20u);
}

}  // namespace
