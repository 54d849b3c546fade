/*
 * Checks one movement step of ground and flying vehicles, and when a passing car is heard. Each
 * case sets heading, roll, steering or wobble on a new vehicle, calls the function directly and
 * reads the fields it changed. The sound test replaces the camera and sample hooks and moves the
 * turn counter by hand, so that one condition at a time can silence the car.
 */
#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_moves.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

using VehicleMovesTest = VehicleTest;

struct HeadingCase {
    int32_t heading;
    int32_t dx, dz;  // the sign of the move
};

TEST_F(VehicleMovesTest, HeadingZeroDrivesTowardsNegativeZAndAQuarterTurnTowardsPositiveX) {
    // A full turn is 2048, so these are the four quarter turns.
    const HeadingCase cases[] = {{0, 0, -1}, {512, 1, 0}, {1024, 0, 1}, {1536, -1, 0}};
    for (const HeadingCase& c : cases) {
        Thing& carriage = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 8000, 8000, c.heading);
        carriage.speed = 1024;
        const int32_t x = carriage.x, z = carriage.z;
        move_ground_vehicle(&carriage);
        // Changes of up to 8, a small part of a map unit, count as none, since rounding in the
        // sine may leave a little on the other axis.
        const auto sign = [](int32_t v) { return (v > 8) - (v < -8); };
        EXPECT_EQ(sign(carriage.x - x), c.dx) << c.heading;
        EXPECT_EQ(sign(carriage.z - z), c.dz) << c.heading;
        // A cell is 256 map units of 256 parts, or 65536, and a quarter of that is 16384.
        EXPECT_EQ(carriage.vz, c.dz * 16384) << "speed 1024 is a quarter cell a turn";
    }
}

struct RollCase {
    int16_t roll, turn_rate, expected;
};

TEST_F(VehicleMovesTest, RollLeansIntoTheTurnBy100AtMost) {
    // The roll follows the turn rate by up to 100 a call: from 0 towards 300 it reaches 100, from
    // 200 towards 120 it arrives, and from 200 towards 0 it gets to 100. A rate of 40 is too small
    // to lean.
    const RollCase cases[] = {
        {0, 300, 100}, {0, -300, -100}, {0, 80, 80}, {0, 40, 0}, {200, 120, 120}, {200, 0, 100},
    };
    for (const RollCase& c : cases) {
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000);
        set_roll(car, c.roll);
        set_steer(car, c.turn_rate);
        move_ground_vehicle(&car);
        EXPECT_EQ(roll(car), c.expected) << c.roll << " turning " << c.turn_rate;
    }
}

TEST_F(VehicleMovesTest, AWobbleDiesAway) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_HOVER);
    set_wobble_speed(flyer, 20 << 16);
    int32_t largest = 0;
    for (int32_t t = 0; t < 2000; ++t) {
        move_flying_vehicle(&flyer);
        largest = std::max(largest, std::abs(wobble_offset(flyer)));
    }
    // Without this check a flyer that never wobbled would pass the next one.
    EXPECT_GT(largest, 20 << 16);
    EXPECT_LT(std::abs(wobble_offset(flyer)), 1 << 16);
}

// Kept outside the test so that the hooks, which capture nothing, can read them while the test
// changes the answers between calls.
int16_t followed = 0;
int32_t playing = 0;

TEST_F(VehicleMovesTest, APassingCarIsHeardNearTheCameraOnceIn150Turns) {
    sim_hooks.camera_point = [](int32_t* x, int32_t* z) { *x = 8000, *z = 8000; };
    sim_hooks.camera_follow_thing = [] { return followed; };
    sim_hooks.is_sample_playing = [](int32_t, uint16_t) { return playing; };
    Thing& near = add_vehicle(VEHICLE_ROAD_CAR, 8200, 8000);
    Thing& far = add_vehicle(VEHICLE_ROAD_CAR, 9200, 8000);
    // Closer to the camera than the near car, so its kind alone must keep it silent.
    Thing& carriage = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 8000, 8100);
    game_turn = 1000;
    play_vehicle_pass_sound(&far);
    play_vehicle_pass_sound(&carriage);
    EXPECT_TRUE(sounds().empty()) << "too far, or not a car";
    play_vehicle_pass_sound(&near);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].sample, 17);
    game_turn += 149;
    play_vehicle_pass_sound(&near);
    EXPECT_EQ(sounds().size(), 1u);
    // Now 150 turns have passed, so the followed camera and then the playing sample are what
    // silence the car. The last call, in the same turn, is heard, which shows that silenced calls
    // do not restart the wait.
    game_turn += 1;
    followed = near.index;
    play_vehicle_pass_sound(&near);
    EXPECT_EQ(sounds().size(), 1u) << "the car the camera follows is not heard passing";
    followed = 0;
    playing = 1;
    play_vehicle_pass_sound(&near);
    EXPECT_EQ(sounds().size(), 1u);
    playing = 0;
    play_vehicle_pass_sound(&near);
    EXPECT_EQ(sounds().size(), 2u);
}

}  // namespace
