/*
 * Drives road vehicles over small hand-built road networks and checks how they choose links, wait,
 * park, take orders and get wrecked. A typical test adds nodes, joins them with one-way or two-way
 * links, and puts a car on a link through car_on_link, which fills in the node ahead and the node
 * behind. Some tests then step the vehicles with run_vehicles, while others call drive_road_car
 * directly to look at one car's decision. Nodes are shared between cars: a hold shows both in the
 * node's holder and flags and in the car's own node flags, so the junction tests look at both
 * sides.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "nav/road_network.h"
#include "nav/road_routes.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_look_ahead.h"
#include "sim/vehicle_orders.h"
#include "sim/vehicle_parking.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_road_exits.h"
#include "sim/vehicle_road_nodes.h"
#include "sim/vehicle_update.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

class RoadCarsTest : public VehicleTest {
  protected:
    // A car standing at node `from` (map position), driving to node `to` in `state`.
    Thing& car_on_link(int32_t from, int32_t to, uint16_t state = ST_V_WANDER) {
        // Nodes hold plain map units, and add_vehicle takes the same units. A Thing's own x and z
        // carry 8 fraction bits on top, which is why tests that place a car by hand write values
        // such as 2300 << 8.
        const TrafficNode& a = node(from);
        const TrafficNode& b = node(to);
        const int32_t heading = compute_heading(b.x - a.x, b.z - a.z);
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, a.x, a.z, heading, state);
        // The car stores nodes negated: a negative value is a node and a positive one is the index
        // of a bridge building. Passing a plain node index here would therefore put the car on a
        // building.
        set_road_node(car, static_cast<int16_t>(-to));
        set_previous_node(car, static_cast<int16_t>(-from));
        return car;
    }
    static int32_t compute_heading(int32_t dx, int32_t dz);

    // Drops the 8 fraction bits before squaring, so results compare with limits in map units such
    // as 150 * 150. The sum is 64-bit because a shifted difference can still need about 24 bits,
    // and its square would not fit in 32.
    int64_t squared_between(const Thing& a, const Thing& b) {
        const int64_t dx = (a.x >> 8) - (b.x >> 8), dz = (a.z >> 8) - (b.z >> 8);
        return dx * dx + dz * dz;
    }
};

}  // namespace

#include "shell/square_root_angle.h"

namespace {

// Masks the angle into one turn of 2048 units. Heading 0 faces north, where z falls, and a quarter
// turn is 512.
int32_t RoadCarsTest::compute_heading(int32_t dx, int32_t dz) {
    return compute_angle(dx, dz) & 2047;
}

// The links run one way, a to b to c to a, and the car starts out bound for b. It can only be
// heading for a after it has passed c, so seeing -a as its road node proves that it took both
// turns.
TEST_F(RoadCarsTest, AWanderingCarFollowsTheRoadFromNodeToNode) {
    const int32_t a = add_node(2000, 4000), b = add_node(4000, 4000), c = add_node(4000, 6000);
    link(a, b);
    link(b, c);
    link(c, a);
    Thing& car = car_on_link(a, b);
    int32_t reached_c = 0;
    for (int32_t t = 0; t < 600; ++t) {
        run_vehicles(1);
        if (road_node(car) == -a) reached_c = 1;
    }
    EXPECT_TRUE(reached_c) << "driven round the triangle";
    EXPECT_EQ(car.state, ST_V_WANDER);
    EXPECT_FALSE(car.flags & THING_FLAG_DESTROYED);
}

// Both approaches are nearly equal in length, 3000 units from the west and 2900 from the south, so
// the cars reach the junction at about the same time and have to compete for it.
TEST_F(RoadCarsTest, AtAJunctionTheSecondCarWaitsUntilTheFirstHasPassed) {
    // Two roads meet at a junction J and go on east together.
    const int32_t w0 = add_node(1000, 4000), w1 = add_node(2500, 4000);
    const int32_t s0 = add_node(4000, 6900), s1 = add_node(4000, 5500);
    const int32_t j = add_node(4000, 4000, kNodeJunction), e = add_node(6000, 4000);
    const int32_t e2 = add_node(8000, 4000);
    link(w0, w1);
    link(w1, j);
    link(s0, s1);
    link(s1, j);
    link(j, e);
    link(e, e2);
    link(e2, w0);
    Thing& west = car_on_link(w0, w1);
    Thing& south = car_on_link(s0, s1);
    bool both_held = false, waited = false;
    int32_t passed = 0;
    for (int32_t t = 0; t < 800 && passed < 2; ++t) {
        run_vehicles(1);
        const int16_t holder = node_holder(node(j));
        // A holder alone is not enough: the node counts as taken only while its reserved flag is
        // set too. The car that is not the holder is the one expected to wait.
        if (holder != 0 && (node(j).flags & kNodeReserved)) {
            Thing& other = holder == west.index ? south : west;
            const TrafficNode& n = node(j);
            const int64_t dx = (other.x >> 8) - n.x, dz = (other.z >> 8) - n.z;
            // 0xC0000 is 786432, the square of about 886, so a zero target speed counts as waiting
            // only within that distance of the junction. A stop further back would not show that
            // the junction caused it.
            if (road_node(other) == -j && dx * dx + dz * dz < 0xC0000 && target_speed(other) == 0)
                waited = true;
            if (road_node(other) == -j && (node_flags(other) & 0x10)) both_held = true;
        }
        // Worked out afresh each turn instead of added up, so the loop ends early only when both
        // cars are beyond e in the same turn. The link from e2 back to w0 is 7000 long, which
        // keeps the first car counted while the second catches up.
        passed = (road_node(west) == -e2 || road_node(west) == -w0) +
                 (road_node(south) == -e2 || road_node(south) == -w0);
    }
    EXPECT_TRUE(waited) << "one car stopped before the junction the other held";
    EXPECT_FALSE(both_held);
    EXPECT_EQ(passed, 2) << "both got through";
}

// Each car holds the node behind it and needs the one the other holds, so neither could ever go
// on. The deadlock is settled within a single call for one car, which drops the holds of both.
TEST_F(RoadCarsTest, TwoCarsWaitingForEachOthersNodesBothLetGo) {
    const int32_t n1 = add_node(2000, 4000, kNodeJunction),
                  n2 = add_node(3000, 4000, kNodeJunction);
    const int32_t n0 = add_node(1000, 4000), n3 = add_node(4000, 4000);
    link(n0, n1);
    link(n1, n2);
    link(n3, n2);
    link(n2, n1);
    Thing& a = car_on_link(n1, n2, ST_V_WANDER);
    Thing& b = car_on_link(n2, n1, ST_V_WANDER);
    a.x = (2300 << 8);
    b.x = (2700 << 8);
    // The hold is written on both sides, in the node here and in the car's flags below. With only
    // one of them set the pair would not be in the state that real driving leaves.
    reserve_node(node(n1), a.index);
    reserve_node(node(n2), b.index);
    set_node_flags(a, kHoldsPreviousNode | kMustReserveAhead);
    set_node_flags(b, kHoldsPreviousNode | kMustReserveAhead);
    drive_road_car(&a);
    EXPECT_EQ(target_speed(a), 0) << "it waits this turn";
    EXPECT_FALSE(node(n1).flags & kNodeReserved);
    EXPECT_FALSE(node(n2).flags & kNodeReserved);
    EXPECT_FALSE(node_flags(a) & kHoldsPreviousNode);
    EXPECT_FALSE(node_flags(b) & kHoldsPreviousNode);
    // After the release both nodes are free, so the order of calls decides: b is driven next and
    // takes n1, the node ahead of it, although a stood still first.
    drive_road_car(&b);
    EXPECT_EQ(node_holder(node(n1)), b.index) << "the next to come reserves first";
}

// The person never moves, so only the wait limit can let the car go. The wait counter runs from 0
// to 99 inclusive, which makes 100 turns with a target speed of zero.
TEST_F(RoadCarsTest, ACarWaitsAtACrossingWhileSomeoneIsOnItAtMost99Turns) {
    const int32_t a = add_node(2000, 4000), x = add_node(2600, 4000, kNodeCrossing);
    const int32_t b = add_node(5000, 4000);
    link(a, x);
    link(x, b);
    Thing& car = car_on_link(a, x);
    add_person(2650, 4100);
    int32_t waited = 0;
    // Stops as soon as the car is bound for another node, so that later stops elsewhere are not
    // counted. The limit of 300 turns leaves room for the 100 expected.
    for (int32_t t = 0; t < 300 && road_node(car) == -x; ++t) {
        drive_road_car(&car);
        if (target_speed(car) == 0) ++waited;
    }
    EXPECT_EQ(waited, 100) << "counts 0 to 99, then drives on";
}

// The person is still on the crossing at the third call, so the loss of health is the only thing
// that changed. The wait counter jumps to 200, well past the 99 at which an ordinary wait ends.
TEST_F(RoadCarsTest, ACarHurtWhileWaitingAtACrossingDrivesOnAtOnce) {
    const int32_t a = add_node(2000, 4000), x = add_node(2600, 4000, kNodeCrossing);
    link(a, x);
    Thing& car = car_on_link(a, x);
    add_person(2650, 4100);
    drive_road_car(&car);
    drive_road_car(&car);
    EXPECT_EQ(target_speed(car), 0);
    car.health -= 10;
    drive_road_car(&car);
    EXPECT_NE(target_speed(car), 0);
    EXPECT_EQ(crossing_wait(car), 200);
}

// The car in front is in the driven state and gets no orders here, so it stays an obstacle 2000
// units ahead. The one behind starts at speed 1200 and must brake from that.
TEST_F(RoadCarsTest, ACarBehindStopsForTheCarAheadAndDoesNotRunIntoIt) {
    const int32_t a = add_node(1000, 4000), b = add_node(9000, 4000);
    link(a, b);
    Thing& ahead = car_on_link(a, b, ST_V_DRIVEN);  // stands in the road
    move_thing(&ahead, 3000 << 8, 0, ahead.z);
    Thing& behind = car_on_link(a, b);
    behind.speed = 1200;
    // The smallest gap is tracked on every turn, because a car that drove through the other and
    // stopped beyond it would still pass a check of the final positions.
    int64_t closest = squared_between(ahead, behind);
    for (int32_t t = 0; t < 200; ++t) {
        run_vehicles(1);
        closest = std::min(closest, squared_between(ahead, behind));
    }
    EXPECT_EQ(behind.sub_state, kModeBlocked);
    EXPECT_EQ(behind.speed, 0);
    EXPECT_GT(closest, int64_t{150} * 150);
}

// Person and mine lie on the line of the link, 500 and 600 units ahead of the car, so it meets
// both without steering. Either reaction flag will do for the person, since a hit may end in a
// recoil or in the hit animation.
TEST_F(RoadCarsTest, ACarRunsOverAPersonInTheRoadAndSetsOffAMine) {
    const int32_t a = add_node(1000, 4000), b = add_node(9000, 4000);
    link(a, b);
    Thing& car = car_on_link(a, b);
    car.speed = 800;
    Thing& p = add_person(1500, 4000);
    p.shield = 100;
    const int16_t mine_index = allocate_simple_thing();
    SimpleThing& mine = *simple_thing_at(mine_index);
    mine.type = THING_TYPE_ITEM;
    mine.subtype = 12;
    mine.frame_timer = 40;
    // The position is filled in before the mine is linked into the map, so that it is listed where
    // the car will pass.
    mine.x = 1600 << 8;
    mine.z = 4000 << 8;
    link_simple_thing_to_mapwho(mine_index);
    for (int32_t t = 0; t < 20; ++t) run_vehicles(1);
    EXPECT_LT(p.shield, 100);
    EXPECT_TRUE((p.flags & THING_FLAG_RECOIL) || (p.flags2 & THING_FLAG2_HIT_ANIM));
    // The timer started at 40 and the test runs only 20 turns, so plain counting down by one a
    // turn could not have brought it to 0.
    EXPECT_EQ(mine.frame_timer, 0);
}

// choose_wander_exit returns the link slot, here 0 for the plain road and 1 for the detour. The
// history holds the last two choices as bits, so 3 means that both were detours and rules out
// another.
TEST_F(RoadCarsTest, AWanderingCarTakesNoThirdDetourInARow) {
    const int32_t n = add_node(4000, 4000);
    const int32_t plain = add_node(6000, 4000), detour = add_node(4000, 6000);
    link(n, plain);
    link(n, detour, kLinkDetour);
    link(detour, add_node(4000, 8000));
    Thing& car = car_on_link(plain, n);
    int32_t detours[4] = {};
    for (int32_t history = 0; history < 4; ++history) {
        // The choice is random, so each history is tried 200 times. It is set again before each
        // try because the choice itself updates it.
        for (int32_t t = 0; t < 200; ++t) {
            set_detour_history(car, static_cast<int16_t>(history));
            if (choose_wander_exit(&car, -n) == 1) ++detours[history];
        }
    }
    EXPECT_GT(detours[0], 0);
    EXPECT_GT(detours[1], 0);
    EXPECT_EQ(detours[3], 0) << "two detours in a row: a third is never taken";
    EXPECT_GT(detours[2], 0) << "the node behind has a plain link";
    // The new link goes into slot 1, and clearing slot 0 removes the plain way on. With history 2
    // the detour was allowed while a plain link followed it; now it must be refused on every try.
    link(detour, n, kLinkDetour);
    node(detour).links[0] = 0;  // now only a detour goes on from there
    for (int32_t t = 0; t < 200; ++t) {
        set_detour_history(car, 2);
        EXPECT_EQ(choose_wander_exit(&car, -n), 0);
    }
}

// The only link sits in slot 2 with the slots before it empty, so the result shows that the slot
// number is returned and not a count of links. Although the link is a detour, the history goes
// from 1 to 2 and not to 3.
TEST_F(RoadCarsTest, ANodeWithOneExitIsLeftByIt) {
    const int32_t n = add_node(4000, 4000), m = add_node(6000, 4000);
    node(n).links[2] = static_cast<int16_t>(-m);
    node(n).link_kinds[2] = kLinkDetour;
    Thing& car = car_on_link(m, n);
    set_detour_history(car, 1);
    EXPECT_EQ(choose_wander_exit(&car, -n), 2);
    EXPECT_TRUE(node_flags(car) & kLeftSingleExit);
    EXPECT_EQ(detour_history(car), 2);
}

// The car is 50 units short of the exit node, so a single call takes it off the map and puts it
// back. It stands on s with s as its road node, but already holds t, the first node it will drive
// to.
TEST_F(RoadCarsTest, AWanderingCarAtAnExitNodeReappearsAtASourceHoldingItsFirstNode) {
    const int32_t a = add_node(2000, 4000), exit = add_node(3000, 4000, kNodeExit);
    const int32_t s = add_node(9000, 9000), t = add_node(9000, 7000);
    link(a, exit);
    link(s, t);
    source_nodes.count = 1;
    // Source nodes are listed by their plain positive index, unlike the negated values in links
    // and cars.
    source_nodes.nodes[0] = static_cast<uint16_t>(s);
    Thing& car = car_on_link(a, exit);
    car.x = 2950 << 8;
    drive_road_car(&car);
    EXPECT_EQ(car.x >> 8, 9000);
    EXPECT_EQ(car.z >> 8, 9000);
    EXPECT_EQ(road_node(car), -s);
    EXPECT_EQ(node_holder(node(t)), car.index);
    EXPECT_TRUE(node_flags(car) & kHoldsOlderNode);
    EXPECT_EQ(heading(car), 0) << "facing its first node, north";
}

// Two ways to fail: no source exists at first, and later the one source has its first node t
// reserved by another holder. As a car must hold that node to reappear, the second case ends in a
// wreck too.
TEST_F(RoadCarsTest, ACarThatCannotReappearIsDestroyed) {
    const int32_t a = add_node(2000, 4000), exit = add_node(3000, 4000, kNodeExit);
    link(a, exit);
    Thing& car = car_on_link(a, exit);
    car.x = 2950 << 8;
    drive_road_car(&car);
    EXPECT_EQ(car.state, ST_V_WRECKED) << "no source nodes at all";
    const int32_t s = add_node(9000, 9000), t = add_node(9000, 7000);
    link(s, t);
    reserve_node(node(t), 999);
    source_nodes.count = 1;
    source_nodes.nodes[0] = static_cast<uint16_t>(s);
    Thing& second = car_on_link(a, exit);
    second.x = 2950 << 8;
    drive_road_car(&second);
    EXPECT_EQ(second.state, ST_V_WRECKED) << "its only source is blocked";
}

// The first four rows each change one thing in the accepted last row: the state, a missing node, a
// bridge in place of a node, or the vehicle kind. A row that fails therefore points straight at
// the condition that broke.
TEST_F(RoadCarsTest, OrdersGoOnlyToVehiclesThatCanTakeThem) {
    struct OrderCase {
        uint8_t kind;
        uint16_t state;
        int16_t node;
        int32_t result;
    };
    const int32_t a = add_node(2000, 4000), b = add_node(4000, 4000);
    two_way(a, b);
    const OrderCase cases[] = {
        {VEHICLE_ROAD_CAR, ST_V_WRECKED, static_cast<int16_t>(-b), 0},
        {VEHICLE_ROAD_CAR, ST_V_WANDER, 0, 0},
        {VEHICLE_ROAD_CAR, ST_V_WANDER, 5, 0},  // on a bridge
        {VEHICLE_ROAD_CAR_2, ST_V_WANDER, static_cast<int16_t>(-b), 0},
        {VEHICLE_TRAIN_CARRIAGE, ST_V_TRAIN_RUN, 0, 0},
        {VEHICLE_LIFT_CARRIER, ST_NONE, 0, 0},
        {VEHICLE_ROAD_CAR, ST_V_WANDER, static_cast<int16_t>(-b), 1},
    };
    for (const OrderCase& c : cases) {
        Thing& v = add_vehicle(c.kind, 2500, 4000, 512, c.state);
        set_road_node(v, c.node);
        set_previous_node(v, static_cast<int16_t>(-a));
        EXPECT_EQ(order_vehicle_to_point(&v, 3900, 4000), c.result)
            << int(c.kind) << " in " << c.state;
    }
}

// The two roads share no node, so no route can join them. A result of 0 does not mean that nothing
// happened: the car gives up wandering and goes into its stopping state.
TEST_F(RoadCarsTest, ACarOrderedWhereNoRoadLeadsStopsToPark) {
    const int32_t a = add_node(2000, 4000), b = add_node(4000, 4000);
    link(a, b);
    const int32_t c = add_node(9000, 9000), d = add_node(9500, 9000);
    link(c, d);
    Thing& car = car_on_link(a, b, ST_V_WANDER);
    EXPECT_EQ(order_vehicle_to_point(&car, 9200, 9000), 0);
    EXPECT_EQ(car.state, ST_V_STOP);
}

// The goal lies midway between c and d, so the car has to stop along a link and not at a node. By
// the time it is parked it must have given up its holds, or it would block those nodes for others.
TEST_F(RoadCarsTest, AnOrderedCarDrivesToItsGoalAndParksBesideTheRoad) {
    const int32_t a = add_node(2000, 4000), b = add_node(4000, 4000), c = add_node(6000, 4000);
    const int32_t d = add_node(8000, 4000);
    two_way(a, b);
    two_way(b, c);
    two_way(c, d);
    Thing& car = car_on_link(a, b, ST_V_WANDER);
    ASSERT_EQ(order_vehicle_to_point(&car, 7000, 4000), 1);
    EXPECT_EQ(car.state, ST_V_ROUTE);
    uint16_t last = car.state;
    std::vector<uint16_t> states{last};
    for (int32_t t = 0; t < 1500 && car.state != ST_V_PARKED; ++t) {
        run_vehicles(1);
        // Records a state only when it changes, so the list compares with the expected sequence
        // however many turns each stage takes.
        if (car.state != last) states.push_back(last = car.state);
    }
    const std::vector<uint16_t> expected{ST_V_ROUTE, ST_V_STOPPING, ST_V_PARKING, ST_V_PARKED};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(car.flags & kVehicleStanding);
    EXPECT_NEAR(car.x >> 8, 7000, 400);
    EXPECT_GT(std::abs((car.z >> 8) - 4000), 20) << "pulled in beside the road";
    EXPECT_EQ(node_flags(car) & (kHoldsNodeAhead | kHoldsPreviousNode | kHoldsOlderNode), 0);
    // Sent on again, it pulls out and drives to the new goal.
    ASSERT_EQ(order_vehicle_to_point(&car, 2500, 4000), 0);
    // The order returned 0 because the car is not on its route yet, but it was accepted: the car
    // first has to pull out from the roadside.
    EXPECT_EQ(car.state, ST_V_UNPARKING);
    EXPECT_FALSE(car.flags & kVehicleStanding);
    for (int32_t t = 0; t < 30 && car.state == ST_V_UNPARKING; ++t) run_vehicles(1);
    EXPECT_NE(car.state, ST_V_UNPARKING);
    EXPECT_NE(car.state, ST_V_WRECKED);
}

// Leaving a stop node has two phases told apart by road_choice_count: backing up while it is 19 or
// more, then one table row a turn from 18 to 1, which makes exactly 18 turns.
TEST_F(RoadCarsTest, ACarParkedAtAStopNodeReversesOutAlongTheTable) {
    const int32_t a = add_node(2000, 4000), stop = add_node(3000, 4000, kNodeStop);
    const int32_t b = add_node(2000, 6000);
    link(stop, a);
    two_way(a, b);
    Thing& car = car_on_link(a, stop, ST_V_AT_STOP_NODE);
    car.x = 2900 << 8;
    ASSERT_EQ(order_vehicle_to_point(&car, 2000, 5500), 0);
    EXPECT_EQ(car.state, ST_V_LEAVE_STOP_NODE);
    int32_t reversing = 0, table_rows = 0;
    for (int32_t t = 0; t < 400 && car.state == ST_V_LEAVE_STOP_NODE; ++t) {
        // Read before the turn, since the turn itself changes the count and would shift the two
        // tallies by one.
        const uint32_t before = road_choice_count(car);
        run_vehicles(1);
        if (before >= 19) ++reversing;
        if (before <= 18 && before > 0) ++table_rows;
    }
    EXPECT_GT(reversing, 1);
    EXPECT_EQ(table_rows, 18);
    EXPECT_EQ(road_node(car) == -a || car.state != ST_V_LEAVE_STOP_NODE, true);
}

// A bridge takes the place of a node on the road: the link from a and the car's road node both
// hold its positive building index, while its own chain fields lead to a and b as negated nodes.
TEST_F(RoadCarsTest, ACarOnADestroyedBridgeIsDestroyed) {
    const int32_t a = add_node(2000, 4000), b = add_node(6000, 4000);
    Thing& bridge = add_building(kBridgeBuildingKind, 4000, 4000);
    set_chain_prev(bridge, static_cast<int16_t>(-a));
    set_chain_next(bridge, static_cast<int16_t>(-b));
    node(a).links[0] = bridge.index;
    Thing& car = car_on_link(a, b);
    set_road_node(car, bridge.index);
    // First driven on an intact bridge, to show that being on a bridge does not wreck the car by
    // itself.
    drive_road_car(&car);
    EXPECT_NE(car.state, ST_V_WRECKED);
    bridge.flags |= THING_FLAG_DESTROYED;
    drive_road_car(&car);
    EXPECT_EQ(car.state, ST_V_WRECKED);
}

}  // namespace

namespace {

// Covers three kinds of holder: a full reservation, a holder left without the reserved flag, and a
// door node. At a door the holder is the door's building and not a car, so wiping it would cut the
// node off from its door.
TEST_F(RoadCarsTest, ANewLevelForgetsTheCarsHoldsButKeepsTheDoors) {
    const int32_t held = add_node(2000, 4000, kNodeJunction);
    const int32_t stale = add_node(3000, 4000);
    const int32_t door = add_node(4000, 4000, kNodeDoor);
    reserve_node(node(held), 7);
    set_node_holder(node(stale), 9);
    set_node_holder(node(door), 3);
    clear_car_node_holds();
    EXPECT_FALSE(node(held).flags & kNodeReserved);
    EXPECT_EQ(node_holder(node(held)), 0);
    EXPECT_EQ(node_holder(node(stale)), 0);
    EXPECT_EQ(node_holder(node(door)), 3);
}

// The car is 700 units from the door. It stops and sets 0x20 on the building that the node names
// as its holder, so without that link it could not ask.
TEST_F(RoadCarsTest, ACarStopsBeforeAClosedDoorAndAsksItToOpen) {
    const int32_t a = add_node(2000, 4000), d = add_node(4000, 4000, kNodeDoor);
    link(a, d);
    Thing& door = add_building(30, 4000, 4100);
    set_node_holder(node(d), door.index);
    Thing& car = car_on_link(a, d);
    car.x = 3300 << 8;
    drive_road_car(&car);
    EXPECT_EQ(target_speed(car), 0);
    EXPECT_TRUE(door.flags & 0x20) << "the open request";
    // Set by hand in place of the door's own update, which is not run here. The car only reads
    // this bit and goes on at its next call.
    door.flags |= 0x40;  // open
    drive_road_car(&car);
    EXPECT_NE(target_speed(car), 0);
}

}  // namespace
