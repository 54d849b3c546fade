// The street's own roads: the car standing at the stop reverses out to the ring road when its
// driver sends it somewhere, and comes back to stop there again; the roaming tram takes its line's
// fork, pauses at its stop and, at the line's end, comes back in at the line's west end; the
// driver of the parked tram sends it down its own line to the node nearest the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "mission_ui/command_slots.h"
#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/used_things.h"
#include "sim/person_orders.h"
#include "sim/vehicle_fields.h"
#include "tests/fixtures/demo_street.h"
#include "tests/fixtures/demo_street_roads.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace street_roads_lockstep {

constexpr int32_t kCell = 256;

int32_t centre(int32_t cell) {
    return cell * kCell + kCell / 2;
}

// The vehicle of the kind that the level put in the cell.
Thing* vehicle_in(uint8_t kind, const int32_t (&cell)[2]) {
    Thing* found = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_VEHICLE && t->subtype == kind && (t->x >> 16) == cell[0] &&
            (t->z >> 16) == cell[1])
            found = t;
        return found == nullptr;
    });
    return found;
}

// The road node in the middle of the cell, or 0.
int32_t node_in(const int32_t (&cell)[2]) {
    for (int32_t n = 1; n < next_traffic; ++n) {
        if (traffic_nodes[n].x == centre(cell[0]) && traffic_nodes[n].z == centre(cell[1]))
            return n;
    }
    return 0;
}

int32_t cells_apart(const Thing& t, int32_t x, int32_t z) {
    return std::max(std::abs((t.x >> 8) - x), std::abs((t.z >> 8) - z)) / kCell;
}

// The bus driver and a passenger get into the car at the stop and, after its wait, the driver
// sends it to the ring's north side: the car backs out along the road to the junction, turns
// there and drives north through the door; there the passenger asks to get off, and the bus
// pulls in to the side of the road and out again; sent back to the stop, it drives on round the
// ring, over the bridge of its south side, along the road to the stop and stops at it, to leave
// it again after the wait.
TEST_F(LockstepTest, TheBusReversesOutOfItsStopDrivesRoundTheRingAndStopsThereAgain) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    Thing* car = vehicle_in(VEHICLE_ROAD_CAR, fixtures::kDemoStopCar);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->state, ST_V_AT_STOP_NODE);
    const int32_t stop = node_in(fixtures::kDemoStopNode);
    const int32_t junction = node_in(fixtures::kDemoStopJunction);
    ASSERT_NE(stop, 0);
    ASSERT_NE(junction, 0);
    EXPECT_EQ(road_node(*car), -stop);
    bool reversed_to_junction = false, left_on_route = false, through_door = false;
    std::set<int32_t> bridge_pieces;
    bool rode = false, pulled_in = false, passenger_off = false, pulled_out = false;
    bool at_north = false, round_the_ring = false, back_at_stop = false, leaving_again = false;
    int32_t last_x = car->x;
    run_turns(1800, [&](int32_t) {
        if (car->state == ST_V_LEAVE_STOP_NODE && car->speed < 0) {
            // Backing east, towards the junction it now heads for, from the stop it left.
            EXPECT_EQ(road_node(*car), -junction);
            EXPECT_GE(car->x, last_x);
            reversed_to_junction |= cells_apart(*car, centre(fixtures::kDemoStopJunction[0]),
                                                centre(fixtures::kDemoStopJunction[1])) == 0;
            leaving_again |= back_at_stop;
        }
        left_on_route |= reversed_to_junction && car->state == ST_V_ROUTE;
        through_door |= left_on_route && (car->z >> 16) < fixtures::kDemoDoor[1];
        // The passenger asks to get off on the north side: the bus pulls in to the side of the
        // road, south of the lane, lets it off and pulls out again.
        const Thing* passenger = saved_person(fixtures::kDemoBusPassenger);
        rode |= passenger != nullptr && (passenger->flags & THING_FLAG_IN_VEHICLE) &&
                passenger->vehicle == car->index && car->state == ST_V_LEAVE_STOP_NODE;
        pulled_in |= through_door && car->state == ST_V_PARKED &&
                     (car->z >> 8) > centre(fixtures::kDemoBusTurn[1]) + kCell;
        passenger_off |= pulled_in && passenger != nullptr &&
                         !(passenger->flags & THING_FLAG_IN_VEHICLE) &&
                         cells_apart(*passenger, car->x >> 8, car->z >> 8) == 0;
        pulled_out |= passenger_off && car->state == ST_V_UNPARKING;
        at_north |= pulled_out && cells_apart(*car, centre(fixtures::kDemoBusTurn[0]),
                                              centre(fixtures::kDemoBusTurn[1])) == 0;
        round_the_ring |= at_north && (car->x >> 16) >= 62;
        // The ring's south side is a bridge: the car heads for its pieces in turn.
        if (round_the_ring && road_node(*car) > 0) {
            const Thing& piece = *thing_at(road_node(*car));
            EXPECT_EQ(piece.subtype, kBridgeBuildingKind);
            bridge_pieces.insert(road_node(*car));
        }
        back_at_stop |= round_the_ring && car->state == ST_V_AT_STOP_NODE &&
                        road_node(*car) == -stop &&
                        cells_apart(*car, centre(fixtures::kDemoStopNode[0]),
                                    centre(fixtures::kDemoStopNode[1])) <= 3;
        last_x = car->x;
    });
    EXPECT_TRUE(reversed_to_junction);
    EXPECT_TRUE(left_on_route);
    EXPECT_TRUE(through_door);
    EXPECT_TRUE(rode);
    EXPECT_TRUE(pulled_in);
    EXPECT_TRUE(passenger_off);
    EXPECT_TRUE(pulled_out);
    EXPECT_TRUE(at_north);
    EXPECT_TRUE(round_the_ring);
    EXPECT_EQ(bridge_pieces.size(), 2u);
    EXPECT_TRUE(back_at_stop);
    EXPECT_TRUE(leaving_again);
    const Thing* driver = saved_person(fixtures::kDemoBusDriver);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->vehicle, car->index);
}

// People cross the ring road at the stop's junction: the ferry car coming up the road waits
// short of it while an agent stands there, no longer than its patience lasts, and then drives on.
TEST_F(LockstepTest, TheFerryCarWaitsAtTheCrossingWhileAnAgentStandsOnIt) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    Thing* car = vehicle_in(VEHICLE_ROAD_CAR, fixtures::kDemoFerryCar);
    ASSERT_NE(car, nullptr);
    const auto agent = static_cast<int16_t>(local_player_record().agents[0]);
    const int32_t crossing_z = centre(fixtures::kDemoStopJunction[1]);
    int32_t held = 0, longest = 0;
    bool passed = false;
    run_turns_after_input(400, [&](int32_t pass) {
        if (pass == 1)
            agent_command_writer(&local_command_packet(), ORDER_GO_TO_POINT, agent,
                                 static_cast<int16_t>(centre(fixtures::kDemoStopJunction[0] - 1)),
                                 0, static_cast<int16_t>(crossing_z));
        const bool short_of_it = (car->z >> 8) > crossing_z;
        held = car->state == ST_V_ROUTE && car->speed == 0 && short_of_it ? held + 1 : 0;
        longest = std::max(longest, held);
        passed |= !short_of_it;
    });
    EXPECT_GE(longest, 50);
    EXPECT_LE(longest, 100);
    EXPECT_TRUE(passed);
}

// The roaming tram heads node by node down its line, holding the node it heads for; at the
// fork it takes one branch and, on a later trip, the other; the stop's branch holds it still a
// while; from the line's east end it is back at the west end.
TEST_F(LockstepTest, TheRoamingTramForksPausesAtItsStopAndComesBackAtTheLinesWestEnd) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    Thing* tram = vehicle_in(VEHICLE_NODE_FOLLOWER, fixtures::kDemoRoamingTramStart);
    ASSERT_NE(tram, nullptr);
    const int32_t stop = node_in(fixtures::kDemoTramStop);
    const int32_t branch = node_in(fixtures::kDemoTramBranch);
    ASSERT_NE(stop, 0);
    ASSERT_NE(branch, 0);
    // The nodes it heads for by the exits it takes (not the one the level gave it, nor the north
    // end it comes back at).
    const std::set<int32_t> taken = {node_in(fixtures::kDemoTramFork), stop, branch,
                                     node_in(fixtures::kDemoTramEnd)};
    std::set<int32_t> branches;
    int32_t still = 0, longest_still = 0, came_back = 0;
    int32_t last_x = tram->x >> 16;
    run_turns(1600, [&](int32_t) {
        const int32_t heads_for = road_node(*tram);
        if (heads_for == stop || heads_for == branch) branches.insert(heads_for);
        if (taken.contains(heads_for)) {
            EXPECT_NE(traffic_nodes[heads_for].flags & NODE_RESERVED, 0) << heads_for;
        }
        still = tram->speed == 0 && heads_for == stop ? still + 1 : 0;
        longest_still = std::max(longest_still, still);
        const int32_t x = tram->x >> 16;
        if (last_x >= fixtures::kDemoTramEnd[0] - 4 && x <= fixtures::kDemoTramWest[0] + 1) {
            ++came_back;
            EXPECT_EQ(tram->z >> 16, fixtures::kDemoTramWest[1]);
        }
        last_x = x;
    });
    EXPECT_EQ(branches, (std::set<int32_t>{stop, branch}));
    EXPECT_GE(longest_still, 100);
    EXPECT_GE(came_back, 1);
}

// The parked tram's driver gets in and sends it to a point by its line's last node: the nodes
// of its line now lead one to the next down to that node, and the tram drives them and stops
// short of the last, its driver aboard.
TEST_F(LockstepTest, ADriverSendsTheParkedTramDownItsLineToTheNodeNearestThePoint) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    Thing* tram = vehicle_in(VEHICLE_NODE_FOLLOWER, fixtures::kDemoDrivenTramStart);
    ASSERT_NE(tram, nullptr);
    const int32_t first = node_in(fixtures::kDemoDrivenLine[0]);
    const int32_t second = node_in(fixtures::kDemoDrivenLine[1]);
    const int32_t last = node_in(fixtures::kDemoDrivenLine[2]);
    ASSERT_NE(first * second * last, 0);
    const int32_t start_x = tram->x;
    bool on_chain = false;
    run_turns(700, [&](int32_t) { on_chain |= tram->state == kVehicleFollowChain; });
    EXPECT_TRUE(on_chain);
    EXPECT_EQ(traffic_nodes[first].next_node, second);
    EXPECT_EQ(traffic_nodes[second].next_node, last);
    EXPECT_EQ(traffic_nodes[last].next_node, 0);
    EXPECT_EQ(road_node(*tram), last);
    EXPECT_EQ(tram->speed, 0);
    EXPECT_EQ(tram->z >> 16, fixtures::kDemoDrivenLine[2][1]);
    EXPECT_GE((tram->x - start_x) >> 16, 15);
    EXPECT_LE(cells_apart(*tram, centre(fixtures::kDemoDrivenLine[2][0]),
                          centre(fixtures::kDemoDrivenLine[2][1])),
              4);
    const Thing* driver = saved_person(fixtures::kDemoTramDriver);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->vehicle, tram->index);
}

}  // namespace street_roads_lockstep
