// The demo's street: the car's driver takes it through the door across the ring road, the door
// slides open for it and shut behind it, the passenger who rode the car as a ferry steps off
// at the landing point where the car stopped, and the man sent to the second block stands and
// shoots at it, the same on a second station whose own state differs in every way; the traffic
// flyer leaves the map and comes back in; an agent drives the hover vehicle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "mission_ui/command_slots.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_store_records.h"
#include "sim/building_collapse.h"
#include "sim/building_fields.h"
#include "sim/person_orders.h"
#include "sim/vehicle_fields.h"
#include "tests/fixtures/demo_street.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace street_lockstep {

constexpr int32_t kTurns = 400;
constexpr int32_t kCell = 256;
// Where the squad's first agent drives the hover vehicle: east, between the tower and the first
// block.
constexpr int32_t kHoverGoal[2] = {51, 55};
constexpr int32_t kHoverTurns = 500;
constexpr int32_t kFlyerTurns = 3000;
constexpr int32_t kBridgeTurns = 1000;

Thing* door() {
    return first_of(THING_TYPE_BUILDING, BUILDING_SLIDING_DOOR);
}

// What the street's pieces did in a run.
struct Seen {
    bool door_opening = false, door_open = false, door_closed_again = false;
    bool rider_rode = false, rider_exiting = false, rider_landed = false;
    bool attacker_attacking = false, attacker_fired = false;
};

void look(Seen& seen) {
    if (const Thing* d = door()) {
        seen.door_opening |= d->state == kSlidingDoorOpening;
        const bool open = (d->flags & kSlidingDoorOpen) && door_position_1(*d) <= -500 &&
                          door_position_2(*d) <= -500;
        seen.door_open |= open;
        seen.door_closed_again |= seen.door_open && (d->flags & kSlidingDoorClosed) &&
                                  door_position_1(*d) == 0 && door_position_2(*d) == 0;
    }
    if (const Thing* rider = saved_person(fixtures::kDemoFerryRider)) {
        const bool riding = rider->vehicle != 0 && rider->state == ST_EXIT_FERRY;
        seen.rider_exiting |= riding;
        seen.rider_rode |= riding && ((rider->z >> 16) < fixtures::kDemoDoor[1]);
        seen.rider_landed |= seen.rider_exiting && rider->state == ST_NONE &&
                             (rider->x >> 16) == fixtures::kDemoFerryLanding[0] &&
                             (rider->z >> 16) == fixtures::kDemoFerryLanding[1];
    }
    if (const Thing* attacker = saved_person(fixtures::kDemoAttackerIndex)) {
        seen.attacker_attacking |= attacker->state == ST_DESTROY_BUILDING;
        seen.attacker_fired |=
            attacker->state == ST_DESTROY_BUILDING && (attacker->flags & THING_FLAG_TRIGGER);
    }
}

TEST_F(LockstepTest, TheStreetsDoorFerryAndAttackerActAndTwoStationsAgree) {
    start_demo_mission(true, fixtures::kDemoStreetMission);
    const Thing* d = door();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->flags & kSlidingDoorClosed, kSlidingDoorClosed);
    Seen seen;
    const std::vector<TurnRecord> first = run_turns(kTurns, [&](int32_t) {
        apply_local_state(LocalState{});
        look(seen);
    });
    look(seen);
    EXPECT_TRUE(seen.door_opening);
    EXPECT_TRUE(seen.door_open);
    EXPECT_TRUE(seen.door_closed_again);
    EXPECT_TRUE(seen.rider_exiting);
    EXPECT_TRUE(seen.rider_rode);
    EXPECT_TRUE(seen.rider_landed);
    EXPECT_TRUE(seen.attacker_attacking);
    EXPECT_TRUE(seen.attacker_fired);

    restart_mission();
    const std::vector<TurnRecord> second =
        run_turns(kTurns, [](int32_t pass) { apply_local_state(other_station(pass)); });
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

// The traffic flyer flies its routes; once one ends it heads for the nearest edge of the map,
// and there it comes back in at an edge, three cells in, with a new route across the map.
TEST_F(LockstepTest, TheTrafficFlyerLeavesAtTheMapsEdgeAndComesBackIn) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    const Thing* flyer = first_of(THING_TYPE_VEHICLE, VEHICLE_FLYER);
    ASSERT_NE(flyer, nullptr);
    bool to_edge = false, back_in = false;
    int32_t last_x = 0, last_z = 0;
    run_turns(kFlyerTurns, [&](int32_t) {
        if (back_in) return;
        const bool leaving = flyer->state == ST_V_FLY_TO_EDGE;
        const int32_t cx = flyer->x >> 16, cz = flyer->z >> 16;
        if (to_edge && !leaving) {
            // It has moved on a little from its entry cell in the turn it came in.
            const bool at_edge = std::min({cx, cz, 127 - cx, 127 - cz}) <= 4;
            const bool jumped = std::max(std::abs(cx - last_x), std::abs(cz - last_z)) > 8;
            back_in = flyer->state == ST_V_FLY_TRAFFIC && at_edge && jumped;
            EXPECT_TRUE(back_in) << "state " << flyer->state << " at " << cx << ", " << cz
                                 << " from " << last_x << ", " << last_z;
        }
        to_edge = leaving;
        last_x = cx;
        last_z = cz;
    });
    EXPECT_TRUE(back_in);
}

// The squad's first agent is sent to the hover vehicle and, once aboard, sends it across the
// ring road: the vehicle leaves its stand, floats across and the agent rides with it.
TEST_F(LockstepTest, AnAgentBoardsTheHoverVehicleAndDrivesItAcrossTheStreet) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    Thing* hover = first_of(THING_TYPE_VEHICLE, VEHICLE_HOVER);
    ASSERT_NE(hover, nullptr);
    const Player& me = local_player_record();
    const auto agent = static_cast<int16_t>(me.agents[0]);
    const int32_t start_x = hover->x, start_z = hover->z;
    bool boarded = false, driven = false;
    int32_t sent = -1;
    run_turns_after_input(kHoverTurns, [&](int32_t pass) {
        const Thing& a = *thing_at(agent);
        const bool aboard = a.vehicle == hover->index;
        boarded |= aboard;
        driven |= aboard && hover->state != ST_V_PARKED;
        if (pass == 1)
            agent_command_writer(&local_command_packet(), ORDER_USE_VEHICLE, agent, hover->index, 0,
                                 0);
        if (aboard && sent < 0) {
            sent = pass;
            agent_command_writer(&local_command_packet(), ORDER_GO_TO_POINT, agent,
                                 static_cast<int16_t>(kHoverGoal[0] * kCell + kCell / 2), 0,
                                 static_cast<int16_t>(kHoverGoal[1] * kCell + kCell / 2));
        }
    });
    EXPECT_TRUE(boarded);
    EXPECT_TRUE(driven);
    // Far from its stand, it comes to rest within a cell and a half of the goal (it stops short
    // by its own length), its driver aboard it.
    const auto away = [](const Thing& t, int32_t x, int32_t z) {
        return std::max(std::abs((t.x >> 8) - x), std::abs((t.z >> 8) - z));
    };
    EXPECT_GE(away(*hover, start_x >> 8, start_z >> 8), 4 * kCell);
    const int32_t goal_x = kHoverGoal[0] * kCell + kCell / 2;
    const int32_t goal_z = kHoverGoal[1] * kCell + kCell / 2;
    EXPECT_LT(away(*hover, goal_x, goal_z), kCell * 3 / 2);
    EXPECT_EQ(hover->state, ST_V_PARKED);
    const Thing& a = *thing_at(agent);
    EXPECT_EQ(a.vehicle, hover->index);
    EXPECT_LT(away(a, goal_x, goal_z), kCell * 3 / 2);
}

// The bridge piece of the ring's south side whose end meets the road at the ring's middle: the
// east one.
const Thing* east_bridge_piece() {
    const Thing* east = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_BUILDING && t->subtype == BUILDING_BRIDGE &&
            (east == nullptr || t->x > east->x))
            east = t;
        return true;
    });
    return east;
}

// A quad of the building's first object, as a face reference.
int16_t quad_of(const Thing& building) {
    const WorldObject& o = objects[building.first_command];
    return static_cast<int16_t>(-o.first_quad);
}

// The agent in the hover vehicle sends it onto the east end of the bridge of the ring's south
// side. A bridge is a station to a vehicle: it makes for the end of the bridge nearer to it,
// the west end, and not for the point clicked. The agent waits until the ferry car has gone
// north through the door with its rider, as the hover's way south runs along the ring's west
// side.
TEST_F(LockstepTest, AHoverVehicleSentOntoTheBridgeStopsAtItsNearerEnd) {
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoStreetMission);
    Thing* hover = first_of(THING_TYPE_VEHICLE, VEHICLE_HOVER);
    const Thing* rider = saved_person(fixtures::kDemoFerryRider);
    ASSERT_NE(hover, nullptr);
    ASSERT_NE(rider, nullptr);
    const Thing* east = east_bridge_piece();
    ASSERT_NE(east, nullptr);
    const Thing* west = thing_or_null(chain_next(*east));
    ASSERT_NE(west, nullptr);
    ASSERT_EQ(west->subtype, BUILDING_BRIDGE);
    const int32_t click_x = (east->x >> 8) + 2 * kCell, click_z = east->z >> 8;
    const auto agent = static_cast<int16_t>(local_player_record().agents[0]);
    int32_t sent = -1;
    run_turns_after_input(kBridgeTurns, [&](int32_t pass) {
        const bool aboard = thing_at(agent)->vehicle == hover->index;
        if (pass == 1)
            agent_command_writer(&local_command_packet(), ORDER_USE_VEHICLE, agent, hover->index, 0,
                                 0);
        if (aboard && sent < 0 && (rider->z >> 16) < fixtures::kDemoDoor[1]) {
            sent = pass;
            agent_command_writer(&local_command_packet(), ORDER_GO_TO_FACE_POINT, agent,
                                 static_cast<int16_t>(click_x), quad_of(*east),
                                 static_cast<int16_t>(click_z));
        }
    });
    ASSERT_GE(sent, 0) << "the agent never got into the hover vehicle";
    const auto away = [](const Thing& t, int32_t x, int32_t z) {
        return std::max(std::abs((t.x >> 8) - x), std::abs((t.z >> 8) - z));
    };
    EXPECT_EQ(hover->state, ST_V_PARKED);
    EXPECT_LT(away(*hover, west->x >> 8, west->z >> 8), kCell * 3 / 2);
    EXPECT_GT(away(*hover, click_x, click_z), 4 * kCell);
    EXPECT_EQ(thing_at(agent)->vehicle, hover->index);
}

}  // namespace street_lockstep
