/*
 * Checks the turn functions of people who board, ride or leave vehicles and trains. Each test
 * places a person, often seats it in a vehicle, puts both into chosen states and calls one turn
 * function directly, so no general update runs in between. The result is read from the person's
 * state or from comcur, which moves off command 1 once a passenger goes on with its script.
 * Several outcomes depend on the vehicle's state as well as the person's, so the two must be set
 * up together before the call.
 */
#include <gtest/gtest.h>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/person_vehicles.h"
#include "sim/person_walks.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

class PersonVehiclesTest : public VehicleTest {
  protected:
    // Commands 1 (the current one), then `next` as the one after it; a condition entry
    // between them when asked.
    void script(uint8_t next, bool condition_between = false, uint8_t loop_target_opcode = 0) {
        // Command 1 leads to 3, either directly or through the condition entry 2, and 3 carries
        // the opcode under test. Its target, record 4, matters when that opcode is COM_LOOP. All
        // records are cleared first, so nothing is left from the previous case.
        for (int i = 0; i < 6; ++i) commands[i] = Command{};
        commands[1].next = condition_between ? 2 : 3;
        commands[2].next = 3;
        commands[2].flags = kCommandCondition;
        commands[3].opcode = next;
        commands[3].target = 4;
        commands[4].opcode = loop_target_opcode;
        command_count = 5;
    }
};

TEST_F(PersonVehiclesTest, APersonToldToUseTheVehicleItRidesGoesStraightOn) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
    Thing& p = add_person(8000, 8000);
    seat(p, car);
    p.state = ST_USE_VEHICLE;
    use_vehicle_turn(&p);
    // ST_NONE marks the command as complete, so being seated already counts as having carried it
    // out.
    EXPECT_EQ(p.state, ST_NONE);
}

TEST_F(PersonVehiclesTest, APersonNotYetAtTheVehicleKeepsWalking) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_PARKED);
    // The person starts 1000 map units short of the car, so one turn cannot bring it there and the
    // state has to stay.
    Thing& p = add_person(7000, 8000);
    p.state = ST_USE_VEHICLE;
    p.gotoTI = car.index;
    use_vehicle_turn(&p);
    EXPECT_EQ(p.state, ST_USE_VEHICLE);
}

// One row of the ride table: the command that follows, how it is reached, what the vehicle is
// doing, and whether the passenger is expected to leave command 1.
struct RideCase {
    uint8_t next_opcode;
    bool condition_between;
    uint8_t loop_target;
    uint16_t vehicle_state;
    bool goes_on;
};

TEST_F(PersonVehiclesTest, APassengerGoesOnWithItsScriptWhenTheVehicleStopsOrDrivesOn) {
    // A COM_GO_TO_POINT is found directly, past a condition entry or as the target of a loop, and
    // it frees the passenger while the vehicle is stopping. Opcode 5 gives the opposite answers:
    // no while stopping, yes once parked. A vehicle in ST_V_ROUTE holds the passenger in both
    // cases.
    const RideCase cases[] = {
        // The next point is handed over without the vehicle parking.
        {COM_GO_TO_POINT, false, 0, ST_V_STOPPING, true},
        {COM_GO_TO_POINT, false, 0, ST_V_STOP, true},
        {COM_GO_TO_POINT, false, 0, ST_V_LANDING, true},
        {COM_GO_TO_POINT, false, 0, ST_V_HOVER, true},
        {COM_GO_TO_POINT, true, 0, ST_V_STOPPING, true},
        {COM_LOOP, false, COM_GO_TO_POINT, ST_V_STOPPING, true},
        {COM_GO_TO_POINT, false, 0, ST_V_ROUTE, false},
        {COM_GO_TO_POINT, false, 0, ST_V_PARKED, false},
        // Anything else waits for the vehicle to stand.
        {5, false, 0, ST_V_STOPPING, false},
        {COM_LOOP, false, 5, ST_V_STOPPING, false},
        {5, false, 0, ST_V_PARKED, true},
        {5, false, 0, ST_V_AT_STOP_NODE, true},
        {5, false, 0, ST_NONE, true},
        {5, false, 0, ST_V_ROUTE, false},
    };
    for (const RideCase& c : cases) {
        script(c.next_opcode, c.condition_between, c.loop_target);
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, c.vehicle_state);
        Thing& p = add_person(8000, 8000);
        seat(p, car);
        p.state = ST_WAIT_VEHICLE;
        p.first_command = 1;
        p.comcur = 1;
        ride_vehicle_turn(&p);
        // Only leaving command 1 is checked, not which command the passenger has come to.
        EXPECT_EQ(p.comcur != 1, c.goes_on)
            << int(c.next_opcode) << " with the vehicle in " << c.vehicle_state;
    }
}

TEST_F(PersonVehiclesTest, AnAgentNeverDrivesOn) {
    script(COM_GO_TO_POINT);
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_STOPPING);
    Thing& agent = add_person(8000, 8000, 1);
    // Apart from the agent's own setup this is the first row of the table above, where an ordinary
    // passenger goes on; the agent keeps comcur at 1.
    agent.flags |= THING_FLAG_PLAYER_AGENT;
    seat(agent, car);
    agent.first_command = 1;
    agent.comcur = 1;
    ride_vehicle_turn(&agent);
    EXPECT_EQ(agent.comcur, 1);
}

TEST_F(PersonVehiclesTest, AtTheEndOfItsWalkAPersonWaitsOnThePlatformOrAsksAgain) {
    script(0);
    // The face a person stands on is compared with this number negated: target 7 is matched by
    // object_face -7, while -6 is another face.
    commands[1].target = 7;  // the platform quad, as route requests name it
    Thing& p = add_person(8000, 8000);
    p.first_command = 1;
    p.comcur = 1;
    // The walk has just ended: the walker left the person idle.
    p.state = ST_NONE;
    p.object_face = -6;
    catch_train_turn(&p);
    EXPECT_EQ(p.state, ST_CATCH_TRAIN) << "on another face it asks for a route again";
    EXPECT_EQ(p.near_distance, 0);
    // A timer of -1 and a near distance of 0 put the person back at the start of the approach, so
    // that a new route is requested.
    EXPECT_EQ(p.state_timer, -1);
    p.state = ST_NONE;
    p.object_face = -7;
    // A value other than 0 is planted here so that the reset on starting to wait can be seen.
    p.sub_state = 9;
    catch_train_turn(&p);
    EXPECT_EQ(p.state, ST_WAIT_TRAIN);
    EXPECT_EQ(p.sub_state, 0);
}

// A passenger approaching someone steers its vehicle round them, and re-steers a flyer that was
// hit since it last looked 25 turns sooner: at once when that brings its count below 0.
TEST_F(PersonVehiclesTest, APassengerReSteersAFlyerThatWasHitSooner) {
    // A hit takes 25 off the timer. From 30 that leaves 5, and the turn's own step makes it 4;
    // from 10 it gives -15, so the vehicle is steered at once and the timer comes out at 20.
    // Without a hit, or in a car, 10 simply becomes 9.
    const struct {
        const char* name;
        uint8_t kind;
        int16_t health;
        int16_t timer, expected_timer;
    } cases[] = {
        {"a flyer hit", VEHICLE_FLYER, 900, 10, 20},
        {"a flyer hit, a long way to steer", VEHICLE_FLYER, 900, 30, 4},
        {"a flyer not hit", VEHICLE_FLYER, 1000, 10, 9},
        {"a car hit", VEHICLE_ROAD_CAR, 900, 10, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Thing& target = add_person(3000, 3000);
        Thing& v = add_vehicle(c.kind, 8000, 8000, 0, ST_V_PARKED);
        // The health before the hit is recorded first, because a hit is recognised by the
        // difference between this record and the present health.
        set_health_last_seen(v, v.health);
        v.health = c.health;
        Thing& p = add_person(8000, 8000);
        seat(p, v);
        p.state = ST_GOTO_PERSON;
        p.gotoTI = target.index;
        p.near_distance = 1;
        p.state_timer = c.timer;
        approach_thing(&p);
        EXPECT_EQ(p.state_timer, c.expected_timer);
        // The flyer's record is brought up to date so that the same hit does not shorten the timer
        // again next turn; the car's record is left at 1000.
        EXPECT_EQ(health_last_seen(v), c.kind == VEHICLE_FLYER ? c.health : 1000);
    }
}

// Kept outside the test because the hook's lambda captures nothing and can only reach a variable
// of this kind.
int32_t lines_drawn = 0;

TEST_F(PersonVehiclesTest, AFerryAtItsLandingLetsItsPassengersOffAtThePoint) {
    sim_hooks.draw_world_line = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t) {
        ++lines_drawn;
    };
    for (int i = 0; i < 3; ++i) commands[i] = Command{};
    commands[1].x = 8400;
    // The point is 200 map units from the ferry at 8200, which is within the radius of 256.
    commands[1].z = 8000;
    commands[1].radius = 4;  // 256 map units
    command_count = 2;
    Thing& ferry = add_vehicle(VEHICLE_FLYER, 8200, 8000, 0, ST_V_FLY_ROUTE);
    // Standing still is not enough to let anyone off: with speed 0 the first call still leaves the
    // passenger aboard, and only the parked state changes that.
    ferry.speed = 0;
    Thing& p = add_person(8200, 8000);
    Thing& other = add_person(8200, 8000);
    seat(p, ferry);
    seat(other, ferry);
    p.state = ST_EXIT_FERRY;
    p.comcur = 1;
    exit_ferry_turn(&p);
    // The lines are drawn by the call that finds the ferry still flying, so they do not depend on
    // the landing.
    EXPECT_EQ(lines_drawn, 2);
    EXPECT_EQ(p.state, ST_EXIT_FERRY) << "still flying";
    ferry.state = ST_V_PARKED;
    exit_ferry_turn(&p);
    EXPECT_EQ(p.state, ST_NONE);
    EXPECT_EQ(ferry.vehicle, 0);
    EXPECT_EQ(ferry.state, ST_V_PARKED);
    // Only p's turn was run, yet the other passenger is out as well: one person's exit empties the
    // ferry.
    EXPECT_FALSE(other.flags & THING_FLAG_IN_VEHICLE);
    // The person is set down at the command's point, 8400, and not where the ferry stands, 8200.
    // Positions hold map units times 256, hence the shift.
    EXPECT_EQ(p.x, 8400 << 8);
    EXPECT_EQ(p.z, 8000 << 8);
    EXPECT_TRUE(p.flags & THING_FLAG_LOST);
    EXPECT_TRUE(is_thing_on_mapwho(&p));
}

}  // namespace
