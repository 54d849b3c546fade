/*
 * Checks how people get out of vehicles, on the street, from the air and from a wreck. Each test
 * places a vehicle, mostly seats a person in it with seat(), and calls unload_passengers(), which
 * answers 1 while the vehicle has yet to stand still and 2 for a person who is in no vehicle. An
 * answer of 0 does not prove that the person got out, so the tests read the person's flags as
 * well. The last test calls leave_vehicle_chain() directly, to check the passenger list that
 * starts at the vehicle's own vehicle field.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/passenger_exits.h"
#include "sim/vehicle_fields.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

using PassengerExitsTest = VehicleTest;

// One vehicle state and what a single call makes of it: the answer, the state the vehicle is left
// in, and whether the person is out.
struct StateCase {
    uint16_t state;
    int32_t result;
    uint16_t state_after;
    bool out;
};

// A vehicle already stopping, parking, unparking or leaving a stop node keeps its state, and the
// caller has to ask again. One that is driving or has no state is switched to ST_V_STOP.
TEST_F(PassengerExitsTest, AStandingVehicleLetsThePersonOutAMovingOneStopsFirst) {
    const StateCase cases[] = {
        {ST_V_PARKED, 0, ST_V_PARKED, true},
        {ST_V_AT_STOP_NODE, 0, ST_V_AT_STOP_NODE, true},
        {ST_V_STOPPING, 1, ST_V_STOPPING, false},
        {ST_V_PARKING, 1, ST_V_PARKING, false},
        {ST_V_UNPARKING, 1, ST_V_UNPARKING, false},
        {ST_V_LEAVE_STOP_NODE, 1, ST_V_LEAVE_STOP_NODE, false},
        {ST_V_ROUTE, 1, ST_V_STOP, false},
        {ST_V_WANDER, 1, ST_V_STOP, false},
        {ST_NONE, 1, ST_V_STOP, false},
    };
    for (const StateCase& c : cases) {
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, c.state);
        Thing& p = add_person(8000, 8000);
        seat(p, car);
        EXPECT_EQ(unload_passengers(&p, &car), c.result) << c.state;
        EXPECT_EQ(car.state, c.state_after) << c.state;
        EXPECT_EQ(!(p.flags & THING_FLAG_IN_VEHICLE), c.out) << c.state;
    }
}

TEST_F(PassengerExitsTest, APersonInNoVehicleGets2) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
    Thing& p = add_person(8000, 8000);
    EXPECT_EQ(unload_passengers(&p, &car), 2);
}

TEST_F(PassengerExitsTest, ThePersonStepsOutBesideTheVehicleAndTheEmptyVehicleHasNoGroup) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
    // The exit is one radius away at an eighth of a turn, so each axis moves by 200 * 0.7071,
    // about 141.
    car.radius = 200;
    car.effective_group = 3;
    Thing& p = add_person(8000, 8000);
    seat(p, car);
    p.state = ST_DRIVING_VEHICLE;
    ASSERT_EQ(unload_passengers(&p, &car), 0);
    // The first exit angle, an eighth of a turn round from straight ahead (-z at heading 0).
    EXPECT_EQ(p.x >> 8, 8000 + 141);
    EXPECT_EQ(p.z >> 8, 8000 - 142);  // the shift rounds down
    EXPECT_EQ(p.state, ST_NONE);
    EXPECT_TRUE(p.flags & THING_FLAG_LOST);
    EXPECT_TRUE(is_thing_on_mapwho(&p));
    EXPECT_EQ(p.frame_timer, 48);
    EXPECT_EQ(car.vehicle, 0);
    // The person was the only one aboard, so the vehicle's group goes from 3 to 99 once its
    // passenger chain is empty.
    EXPECT_EQ(car.effective_group, 99);
}

TEST_F(PassengerExitsTest, ABarredCellSendsThePersonOutAtTheNextAngle) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
    car.radius = 200;
    // The first exit is at 8141, 7859, which is cell 31, 30. Barring just that cell makes the
    // search go on to another angle.
    map_cell((8000 + 141) >> 8, (8000 - 141) >> 8).cell_flags = 0x01;
    Thing& p = add_person(8000, 8000);
    seat(p, car);
    ASSERT_EQ(unload_passengers(&p, &car), 0);
    EXPECT_NE((p.z >> 8) >> 8, (8000 - 141) >> 8);
    EXPECT_FALSE(p.flags & THING_FLAG_IN_VEHICLE);
}

TEST_F(PassengerExitsTest, WithNoWayOutThePersonStaysInAStandingVehicle) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
    car.radius = 200;
    // The vehicle is at 8000 and its exits lie within 200 of it, so they fall in cells 30 to 32.
    // The block from 29 to 33 covers them with a cell to spare on each side.
    for (int32_t cx = 29; cx <= 33; ++cx)
        for (int32_t cz = 29; cz <= 33; ++cz) map_cell(cx, cz).cell_flags = 0x04;
    Thing& p = add_person(8000, 8000);
    seat(p, car);
    // The answer is 0 although nobody got out, so a caller must look at THING_FLAG_IN_VEHICLE to
    // know.
    EXPECT_EQ(unload_passengers(&p, &car), 0);
    EXPECT_TRUE(p.flags & THING_FLAG_IN_VEHICLE);
    EXPECT_EQ(car.vehicle, p.index);
}

TEST_F(PassengerExitsTest, AFlyerHighInTheAirLetsNobodyOutUntilItHasLanded) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_PARKED);
    // At 4000 the flyer is too high to leave and at 3000 it is low enough. Both calls answer 0, so
    // the flag alone shows the difference.
    flyer.y = 4000;
    Thing& p = add_person(8000, 8000);
    seat(p, flyer);
    EXPECT_EQ(unload_passengers(&p, &flyer), 0);
    EXPECT_TRUE(p.flags & THING_FLAG_IN_VEHICLE);
    flyer.y = 3000;
    EXPECT_EQ(unload_passengers(&p, &flyer), 0);
    EXPECT_FALSE(p.flags & THING_FLAG_IN_VEHICLE);
}

TEST_F(PassengerExitsTest, APersonWalkingOnToAPointLeavesAQuarterAsFar) {
    const uint8_t next_opcodes[] = {COM_GO_TO_POINT, COM_GOTOPOINT_FACE, COM_RUN_TO_POINT, 5};
    for (uint8_t opcode : next_opcodes) {
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
        car.radius = 200;
        Thing& p = add_person(8000, 8000);
        seat(p, car);
        commands[1] = Command{};
        // The person's current command is 1, and its next leads to command 2, whose opcode varies.
        // It is thus the command to come that sets the distance, not the one being carried out.
        commands[1].next = 2;
        commands[2] = Command{};
        commands[2].opcode = opcode;
        command_count = 3;
        p.first_command = 1;
        p.comcur = 1;
        unload_passengers(&p, &car);
        // A quarter of the radius is 50, and 50 * 0.7071 gives 35. Opcode 5 is not a walk to a
        // point and keeps the full 141.
        EXPECT_EQ((p.x >> 8) - 8000, opcode == 5 ? 141 : 35) << int(opcode);
    }
}

// Out of a destroyed car.
struct WreckCase {
    const char* who;
    uint32_t flags;
    int16_t health;
    uint8_t cell_flags;  // of the exit cells
    // Getting out of a wreck costs 800 health: 1000 becomes 200, and 500 becomes -300. With no way
    // out nothing is taken off.
    int16_t health_after;
    // Set for a survivor who is not a player agent. The weak civilian dies of the loss and so is
    // not knocked out.
    bool knocked_out;
};

TEST_F(PassengerExitsTest, OutOfAWreckThePassengersAreHurtOrKilled) {
    const WreckCase cases[] = {
        {"a strong civilian", 0, 1000, 0, 200, true},
        {"a strong agent", THING_FLAG_PLAYER_AGENT, 1000, 0, 200, false},
        {"a weak civilian", 0, 500, 0, -300, false},
        {"no way out", 0, 1000, 0x04, 1000, false},
    };
    for (const WreckCase& c : cases) {
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_DEAD);
        car.flags |= THING_FLAG_DESTROYED;
        car.radius = 200;
        // The cells are written for every case, so the flags of one case do not linger into the
        // next.
        for (int32_t cx = 29; cx <= 33; ++cx)
            for (int32_t cz = 29; cz <= 33; ++cz) map_cell(cx, cz).cell_flags = c.cell_flags;
        Thing& p = add_person(8000, 8000);
        p.flags |= c.flags;
        p.health = c.health;
        seat(p, car);
        EXPECT_EQ(unload_passengers(&p, &car), 0) << c.who;
        // This holds for the blocked case too: a wreck releases its passengers even with no free
        // exit, where a standing vehicle keeps them.
        EXPECT_FALSE(p.flags & THING_FLAG_IN_VEHICLE) << c.who;
        EXPECT_EQ(car.vehicle, 0) << c.who;
        EXPECT_EQ(p.health, c.health_after) << c.who;
        EXPECT_EQ((p.flags2 & THING_FLAG2_HIT_ANIM) != 0, c.knocked_out) << c.who;
    }
}

TEST_F(PassengerExitsTest, LeavingTheChainKeepsTheOtherPassengers) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000);
    Thing& a = add_person(8000, 8000);
    Thing& b = add_person(8000, 8000);
    Thing& c = add_person(8000, 8000);
    seat(a, car);
    seat(b, car);
    seat(c, car);
    // Each seat() puts the newcomer at the head, so the chain runs c, b, a. Taking b from the
    // middle must join c to a and leave the head alone.
    leave_vehicle_chain(&b);
    EXPECT_EQ(car.vehicle, c.index);
    EXPECT_EQ(c.next_passenger, a.index);
    EXPECT_EQ(b.vehicle, 0);
    EXPECT_FALSE(b.flags & THING_FLAG_IN_VEHICLE);
    EXPECT_TRUE(is_thing_on_mapwho(&b));
}

}  // namespace
