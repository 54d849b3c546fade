/*
 * Checks what a single vehicle turn does to speed, health, fire, height and state. The tests place
 * a vehicle with the fixture's builders, write its fields directly, call update_vehicle once or in
 * a loop, and compare the fields left behind. No vehicle list is walked here, so a test that
 * depends on the turn number sets game_turn itself. The last test calls settle_level_vehicle
 * instead, which brings a vehicle's out-of-range starting values back within bounds.
 */
#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_update.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

using VehicleUpdateTest = VehicleTest;

// Speed before the turn, the speed aimed for, and the speed one turn later. The road car and
// carriage tests share it, though the two kinds approach their target by different rules.
struct SpeedCase {
    int16_t speed, target, expected;
};

// The step is cut short at the target, so 500 towards 550 lands on 550 and not 600. Braking from
// 600 towards 199 stops at 200, because a full step of 400 still leaves it one above. A negative
// speed climbs like any other: -100 plus 100 is 0.
TEST_F(VehicleUpdateTest, SpeedClimbsBy100AndFallsBy400ATurn) {
    const SpeedCase cases[] = {
        {0, 1000, 100},  {500, 550, 550}, {1000, 0, 600},  {600, 200, 200},
        {600, 199, 200}, {-100, 0, 0},    {300, 300, 300},
    };
    for (const SpeedCase& c : cases) {
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 4000, 4000, 0, ST_V_PARKED);
        car.speed = c.speed;
        set_target_speed(car, c.target);
        update_vehicle(&car);
        EXPECT_EQ(car.speed, c.expected) << c.speed << " towards " << c.target;
    }
}

// The last two rows pin the edge of the snap: a gap of 3 (997 to 1000) closes at once, while a gap
// of 4 (1004 to 1000) is halved to 1002. Without the snap, halving would linger near the target.
TEST_F(VehicleUpdateTest, ACarriageHalvesTheGapToItsTargetSpeedAndSnapsWithin3) {
    const SpeedCase cases[] = {
        {0, 1000, 500}, {1000, 0, 500}, {997, 1000, 1000}, {1004, 1000, 1002}};
    for (const SpeedCase& c : cases) {
        Thing& carriage = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 4000, 0, 99);
        carriage.speed = c.speed;
        set_target_speed(carriage, c.target);
        update_vehicle(&carriage);
        EXPECT_EQ(carriage.speed, c.expected) << c.speed << " towards " << c.target;
    }
}

TEST_F(VehicleUpdateTest, AVehicleLosesItsDestroyerAndCountsItsCrashDown) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 4000, 4000, 0, ST_V_PARKED);
    car.previous_target = 7;
    set_crash_countdown(car, 5);
    update_vehicle(&car);
    EXPECT_EQ(car.previous_target, 0);
    EXPECT_EQ(crash_countdown(car), 4);
    // The flag is set by hand and the state stays parked, so the flag alone decides whether
    // previous_target survives. The 7 has to be written again because the first turn cleared it.
    car.flags |= THING_FLAG_DESTROYED;
    car.previous_target = 7;
    update_vehicle(&car);
    EXPECT_EQ(car.previous_target, 7) << "a destroyed vehicle keeps who destroyed it";
}

TEST_F(VehicleUpdateTest, ABurningVehicleLoses16ATurnAndIsFinishedBelow0) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 4000, 4000, 0, ST_V_PARKED);
    car.health = 40;
    set_vehicle_burning(&car);
    // The turn number is held at 1, which is no multiple of 8, so the fire has no chance to go out
    // during the three updates. Health then runs 40, 24, 8, -8.
    game_turn = 1;
    update_vehicle(&car);
    EXPECT_EQ(car.health, 24);
    update_vehicle(&car);
    update_vehicle(&car);
    EXPECT_EQ(car.health, -8);
    // A wreck already on the ground is finished in the same turn.
    EXPECT_EQ(car.state, ST_DEAD);
    EXPECT_EQ(car.type, THING_TYPE_DESTROYED_VEHICLE);
    EXPECT_TRUE(car.flags & THING_FLAG_DESTROYED);
}

TEST_F(VehicleUpdateTest, BurningStopsOnlyOnEighthTurnsWhenTheDrawSaysSo) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 4000, 4000, 0, ST_V_PARKED);
    // Enough health for 1875 turns at 16 a turn, so the fire can burn for a long time before the
    // vehicle itself is finished.
    car.health = 30000;
    set_vehicle_burning(&car);
    int32_t burnt_turns = 0;
    // The loop ends when the burning flag clears; the limit of 2000 turns keeps a fire that never
    // stops from hanging the test. The flag check after the loop tells the two endings apart.
    for (game_turn = 1; (node_flags(car) & kVehicleBurning) && game_turn < 2000; ++game_turn) {
        const uint32_t seed = random_seed;
        update_vehicle(&car);
        ++burnt_turns;
        // A changed seed means that a random number was drawn. Draws on other turns would shift
        // the random sequence for everything that follows.
        if (game_turn & 7) {
            EXPECT_EQ(random_seed, seed) << "no draw off the eighth turns";
        }
    }
    EXPECT_FALSE(node_flags(car) & kVehicleBurning);
    EXPECT_EQ(car.health, 30000 - 16 * burnt_turns);
}

// What one turn does to a vehicle of each kind standing still in a state.
struct KindCase {
    uint8_t kind;
    uint16_t state;
    uint16_t state_after;
    bool moves;
};

TEST_F(VehicleUpdateTest, EachKindTakesItsOwnTurn) {
    const KindCase cases[] = {
        {VEHICLE_ROAD_CAR, ST_V_PARKED, ST_V_PARKED, false},
        {VEHICLE_ROAD_CAR_2, ST_NONE, ST_NONE, false},
        {VEHICLE_ROAD_CAR, ST_V_DRIVEN, ST_V_DRIVEN, false},
        {VEHICLE_FLYER, ST_V_PARKED, ST_V_PARKED, true},  // floats up to its parking height
        {VEHICLE_FLYER, ST_V_HOVER, ST_V_HOVER, true},
        {VEHICLE_HOVER, ST_V_PARKED, ST_V_PARKED, false},
        {VEHICLE_MECH, ST_V_PARKED, ST_V_PARKED, false},
        {VEHICLE_TRAIN_CARRIAGE, ST_DEAD, ST_DEAD, false},
        {VEHICLE_TRAIN_CARRIAGE, 30, 30, false},  // no such train state
        {42, ST_V_WANDER, ST_V_WANDER, false},    // no such kind
        {53, ST_V_ROUTE, ST_V_ROUTE, false},
    };
    // Vehicles from earlier rows stay in the world at the same spot, but only the newest one is
    // updated. Movement is judged on all three axes, so a flyer that merely rises counts as
    // moving.
    for (const KindCase& c : cases) {
        Thing& v = add_vehicle(c.kind, 4000, 4000, 0, c.state);
        const int32_t x = v.x, y = v.y, z = v.z;
        update_vehicle(&v);
        EXPECT_EQ(v.state, c.state_after) << int(c.kind) << " in " << c.state;
        EXPECT_EQ(x != v.x || y != v.y || z != v.z, c.moves) << int(c.kind) << " in " << c.state;
    }
}

TEST_F(VehicleUpdateTest, AFlyerOffTheMapIsDestroyed) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 4000, 4000, 0, ST_V_PARKED);
    // Only the field is changed, so the flyer is off the map when its turn begins. One update must
    // both set the destroyed flag and turn it into a finished wreck.
    flyer.x = 0;
    update_vehicle(&flyer);
    EXPECT_TRUE(flyer.flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(flyer.type, THING_TYPE_DESTROYED_VEHICLE) << "the map edge finishes the wreck";
}

TEST_F(VehicleUpdateTest, ARoadCarOnALinkKeepsToTheRoadGround) {
    // Cells are 256 map units wide, so cells 14 to 17 cover 3584 to 4607 on both axes. The car at
    // 4000 stands in cell 15 with raised ground all round it, while node b at z 3000 lies in cell
    // 11, outside the raised patch.
    for (int32_t cx = 14; cx < 18; ++cx)
        for (int32_t cz = 14; cz < 18; ++cz) map_cell(cx, cz).corner_height = 40;
    const int32_t a = add_node(4000, 4000), b = add_node(4000, 3000);
    link(a, b);
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 4000, 4000, 0, ST_V_DRIVEN);
    // Road nodes are referred to by negated index, the same form that link() stores in a node's
    // slots.
    set_road_node(car, static_cast<int16_t>(-b));
    const int32_t road = ground_height_at(4000, 4000) + 3840;
    // The car has 100 turns to settle, and only the height at the end is compared, within 8 units
    // of 3840 above the ground.
    for (int32_t t = 0; t < 100; ++t) update_vehicle(&car);
    EXPECT_NEAR(car.y, road, 8);
}

}  // namespace

namespace {

TEST_F(VehicleUpdateTest, AVehicleFromALevelFileStartsStillAndWithinBounds) {
    Thing& v = add_vehicle(VEHICLE_FLYER, 4000, 4000);
    // Each value is set far outside what a running vehicle should hold. Settling must zero both
    // wobble fields, hold y to 0x1000000 at most and cut the matrix entry to 0x4000.
    set_wobble_offset(v, 0x7FFFFFF0);
    set_wobble_speed(v, -5);
    v.y = 0x7FFFFF00;
    rotation_matrices[v.comcur].m[0][2] = 0x7FFFFFFF;
    settle_level_vehicle(&v);
    EXPECT_EQ(wobble_offset(v), 0);
    EXPECT_EQ(wobble_speed(v), 0);
    EXPECT_LE(v.y, 0x1000000);
    EXPECT_EQ(rotation_matrices[v.comcur].m[0][2], 0x4000);
    // x carries 8 fraction bits, so the shift gives back the map units passed to add_vehicle.
    EXPECT_EQ(v.x >> 8, 4000) << "a vehicle on the map stays where it is";
}

}  // namespace
