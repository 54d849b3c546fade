/*
 * Drives hover vehicles and walking machines through single update calls or short runs of turns,
 * then checks exact headings, speeds, health and states. Each test places its Things in the
 * fixture's world, sets goal, aim or cell flags by hand, and calls either one step function or the
 * whole update_vehicle. Distances passed in are map units, 256 to a cell, while a Thing's own x
 * and z carry 8 more fraction bits, hence the shifts by 8 and 16.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_hover.h"
#include "sim/vehicle_update.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

class HoverTest : public VehicleTest {
  protected:
    // The vehicle finds its turret through the index stored in weapon_energy_max, so the turret
    // must be added before that link is set.
    Thing& hover_with_turret(int32_t x, int32_t z, uint16_t state = ST_V_PARKED) {
        Thing& v = add_vehicle(VEHICLE_HOVER, x, z, 0, state);
        Thing& t = add_vehicle(33, 0, 0);
        t.type = 33;
        v.weapon_energy_max = t.index;
        return v;
    }
    Thing& turret(const Thing& v) { return *thing_at(turret_of(v)); }
};

TEST_F(HoverTest, TheTurretTurnsAnEighthOfTheWayAtMost60ATurnAndAtLeast1) {
    Thing& v = hover_with_turret(8000, 8000);
    v.flags |= THING_FLAG_SAP;
    // Aim due north of the vehicle: the turret's own angle for it is 0.
    v.stagger_direction = 0;
    set_aim_x(v, 8000);
    set_aim_z(v, 7000);
    Thing& t = turret(v);
    struct Step {
        int16_t heading, after;
    };
    // An eighth of 600 is 75, cut to 60; of 400 it is 50; of 7 it is 0, raised to 1. 2047 is one
    // short of the full circle of 2048, so it goes up and wraps to 0.
    const Step steps[] = {{600, 540}, {400, 350}, {7, 6}, {2047, 0}, {0, 0}};
    for (const Step& s : steps) {
        set_heading(t, s.heading);
        aim_hover_turret(&v);
        EXPECT_EQ(heading(t), s.after) << s.heading;
    }
    EXPECT_EQ(v.previous_target, 0) << "on its aim";
}

// 1000 means no turret and 20000 a turret with nothing to aim at. With a target the counter is an
// angle: due south is 1024, so from 300 it has at most 724 to go.
TEST_F(HoverTest, TheTurretCounterSaysWhetherThereIsATurretAndSomethingToAimAt) {
    Thing& bare = add_vehicle(VEHICLE_HOVER, 8000, 8000, 0, ST_V_PARKED);
    aim_hover_turret(&bare);
    EXPECT_EQ(bare.previous_target, 1000);
    Thing& v = hover_with_turret(9000, 9000);
    aim_hover_turret(&v);
    EXPECT_EQ(v.previous_target, 20000);
    Thing& target = add_person(9000, 9500);
    v.PTARG = static_cast<uint32_t>(target.index);
    set_heading(turret(v), 300);
    aim_hover_turret(&v);
    EXPECT_GT(v.previous_target, 0);
    EXPECT_LT(v.previous_target, 1024);
}

TEST_F(HoverTest, TheTurretMotorRunsWhileItTurnsFastAndStopsWithOneClunk) {
    Thing& v = hover_with_turret(8000, 8000);
    v.flags |= THING_FLAG_SAP;
    set_aim_x(v, 8000);
    set_aim_z(v, 7000);
    set_heading(turret(v), 600);
    int32_t motor_starts = 0, clunks = 0;
    for (game_turn = 0; game_turn < 200; ++game_turn) {
        // Emptied every turn so that a sound is counted only in the turn that plays it.
        sounds().clear();
        aim_hover_turret(&v);
        for (const PlayedSound& s : sounds()) {
            motor_starts += s.sample == 48;
            clunks += s.sample == 47;
        }
    }
    EXPECT_EQ(motor_starts, 1);
    EXPECT_EQ(clunks, 1);
    EXPECT_FALSE(turret(v).flags2 & kTurretMotorSound);
}

TEST_F(HoverTest, TheHoverVehicleAcceleratesBy12AndBrakesBy38) {
    Thing& v = hover_with_turret(8000, 8000, ST_V_ROUTE);
    v.goal_x = 8000;
    v.goal_z = 2000;
    for (int32_t t = 0; t < 3; ++t) update_vehicle(&v);
    EXPECT_EQ(v.speed, 36);
    v.speed = 500;
    v.state = ST_V_STOPPING;
    update_vehicle(&v);
    EXPECT_EQ(v.speed, 462);
    // From 462, steps of 38 take 13 turns to reach 0, well inside the limit of 60.
    for (int32_t t = 0; t < 60 && v.state != ST_V_PARKED; ++t) update_vehicle(&v);
    EXPECT_EQ(v.state, ST_V_PARKED) << "once the speed comes to 0";
}

TEST_F(HoverTest, TheHoverVehicleFloatsAboveTheGround) {
    Thing& v = hover_with_turret(8000, 8000, ST_V_ROUTE);
    v.goal_x = 8000;
    v.goal_z = 7000;
    for (int32_t t = 0; t < 200; ++t) update_vehicle(&v);
    EXPECT_NEAR(v.y, ground_height_at(v.x >> 8, v.z >> 8) + 3500, 64);
}

TEST_F(HoverTest, AHoverVehicleStopsAtTheEdgeOfAForbiddenCellAndIsWreckedOnOne) {
    Thing& v = hover_with_turret(8000, 8000, ST_V_ROUTE);
    v.goal_x = 8000;
    v.goal_z = 6000;
    // 8000 >> 8 is cell 31, so this bars cell 30, which lies on the way north to the goal.
    map_cell(8000 >> 8, (8000 >> 8) - 1).cell_flags = 0x01;
    for (int32_t t = 0; t < 100; ++t) update_vehicle(&v);
    EXPECT_EQ(v.z >> 16, 8000 >> 8) << "it stayed in its cell";
    EXPECT_EQ(v.type, THING_TYPE_VEHICLE);
    map_cell(8000 >> 8, 8000 >> 8).cell_flags = 0x04;
    update_vehicle(&v);
    EXPECT_EQ(v.type, THING_TYPE_DESTROYED_VEHICLE);
    map_cell(8000 >> 8, 8000 >> 8).cell_flags = 0x04 | 0x08;
    Thing& allowed = hover_with_turret(8000, 8000, ST_V_PARKED);
    update_vehicle(&allowed);
    EXPECT_EQ(allowed.type, THING_TYPE_VEHICLE) << "0x08 allows it";
}

TEST_F(HoverTest, AHoverVehicleRunningIntoACarDamagesItAndLosesOne) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000 - 256, 0, ST_V_PARKED);
    Thing& v = hover_with_turret(8000, 8000);
    const int16_t health = v.health;
    update_vehicle(&v);
    // A quarter of the car's 1000 health goes, and 16 more.
    EXPECT_EQ(car.health, 1000 - 250 - 16);
    EXPECT_EQ(crash_countdown(car), 5);
    EXPECT_EQ(v.health, health - 1);
}

TEST_F(HoverTest, OfTwoHoverVehiclesThatMeetTheLowerIndexGivesWayUnlessAnAgentDrivesIt) {
    Thing& low = hover_with_turret(8000, 8000, ST_V_ROUTE);
    Thing& high = hover_with_turret(8000, 8000 - 256, ST_V_ROUTE);
    set_target_speed(low, 400);
    set_target_speed(high, 400);
    update_parked_hover(&low);
    update_parked_hover(&high);
    EXPECT_EQ(target_speed(low), 0);
    EXPECT_EQ(target_speed(high), 400);
    EXPECT_EQ(low.health, 1000) << "hover vehicles do not harm each other";
    // Gives the vehicle that yielded its speed back, so both are under way when the driver is
    // added.
    set_target_speed(low, 400);
    Thing& agent = add_person(8000, 8000, 1);
    agent.flags |= THING_FLAG_PLAYER_AGENT;
    seat(agent, high);
    update_parked_hover(&high);
    EXPECT_EQ(target_speed(high), 0) << "an agent at the wheel gives way";
}

// A goal straight behind is half a circle, 1024, away and equally near both ways, so only the size
// of the turn is checked. The speed wanted drops by twice the turn: 900 - 780 = 120.
TEST_F(HoverTest, AWalkingMachineTurnsAtMost390AndSlowsForIt) {
    Thing& mech = add_vehicle(VEHICLE_MECH, 8000, 8000, 0, ST_V_ROUTE);
    mech.goal_x = 8000;
    mech.goal_z = 9000;  // straight behind it
    drive_mech(&mech);
    EXPECT_EQ(std::abs(steer(mech)), 390);
    EXPECT_EQ(target_speed(mech), 900 - 2 * 390);
}

// A sixteenth comes off each call: 100 loses 6, 17 loses 1. Below 16 that share rounds to 0 and
// the turn would never end, so 15 goes straight to 0.
TEST_F(HoverTest, AParkedWalkingMachineWithoutTargetStraightensItsTurn) {
    Thing& mech = add_vehicle(VEHICLE_MECH, 8000, 8000, 0, ST_V_PARKED);
    set_steer(mech, 100);
    turn_parked_mech(&mech);
    EXPECT_EQ(steer(mech), 100 - 100 / 16);
    set_steer(mech, 17);
    turn_parked_mech(&mech);
    EXPECT_EQ(steer(mech), 16);
    set_steer(mech, 15);
    turn_parked_mech(&mech);
    EXPECT_EQ(steer(mech), 0);
}

}  // namespace
