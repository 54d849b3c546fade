/*
 * Follows a vehicle from the hit that destroys it to the finished wreck. vehicle_destroyed marks
 * it as a wreck, update_vehicle then brakes it or lets it fall turn by turn, and wreck_vehicle
 * finishes it, changing its type and putting its passengers out. The tests enter this path at
 * different points: some make the hit and run turns, the last sets the wrecked state by hand and
 * calls the finish directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/train_stations.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_update.h"
#include "sim/vehicle_wrecks.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

using VehicleWrecksTest = VehicleTest;

TEST_F(VehicleWrecksTest, AHitToDestructionLeavesABurningWreckThatBrakes) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_ROUTE);
    // An odd speed shows the rounding: half of 1001 is kept as 500.
    car.speed = 1001;
    car.vy = 500;
    EXPECT_EQ(vehicle_destroyed(&car), 42);
    EXPECT_EQ(car.state, ST_V_WRECKED);
    EXPECT_TRUE(car.flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(target_speed(car), 500);
    EXPECT_EQ(car.vy, 0);
    // With speed 0 a second pass would set the target to 0. The target staying at 500 shows that
    // the second call changed nothing there.
    car.speed = 0;
    vehicle_destroyed(&car);
    EXPECT_EQ(target_speed(car), 500) << "a wreck is not destroyed twice";
}

TEST_F(VehicleWrecksTest, AWreckedCarriagePullsItsTrackDown) {
    Thing& track = add_building(BUILDING_TRACK, 8000, 7000);
    Thing& carriage = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 8000, 8000, 0, ST_V_TRAIN_RUN);
    // The carriage refers to its track by Thing index, and that is how the destruction reaches a
    // building standing 1000 map units away.
    set_track_building(carriage, track.index);
    vehicle_destroyed(&carriage);
    EXPECT_TRUE(track.flags & 0x00040000);
}

TEST_F(VehicleWrecksTest, AFlyerWreckedHighUpFallsAndIsFinishedOnTheGround) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_HOVER);
    flyer.radius = 64;
    flyer.y = 0x40000;
    vehicle_destroyed(&flyer);
    int32_t turns = 0;
    int32_t last_y = flyer.y;
    bool always_lower_or_tumbling = true;
    // The type changes when the wreck is finished, which ends the loop; the limit of 2000 stops a
    // wreck that never lands.
    for (; flyer.type == THING_TYPE_VEHICLE && turns < 2000; ++turns) {
        update_vehicle(&flyer);
        // The tumbling wreck may rise a little in a turn, up to 0x400; anything more counts as not
        // falling.
        if (flyer.y > last_y + 0x400) always_lower_or_tumbling = false;
        last_y = flyer.y;
        // update_vehicle is called directly here, so the test moves the turn number on itself.
        ++game_turn;
    }
    EXPECT_LT(turns, 2000);
    EXPECT_GT(turns, 10);
    EXPECT_TRUE(always_lower_or_tumbling);
    EXPECT_EQ(flyer.state, ST_DEAD);
    EXPECT_EQ(flyer.type, THING_TYPE_DESTROYED_VEHICLE);
    EXPECT_FALSE(is_thing_on_mapwho(&flyer));
    // The height allowed grows with the radius: for 64 it is 386 * 64 / 32 = 772, so the wreck
    // must end no more than 772 above the ground.
    EXPECT_LT(flyer.y, ground_height_at(8000, 8000) + 386 * 64 / 32 + 1);
}

TEST_F(VehicleWrecksTest, AWreckFallingBesideABuildingIsFinishedAtOnce) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_HOVER);
    flyer.y = 0x40000;
    // 8000 >> 8 is cell 31, so the column stands in cell 32, next to the flyer. The wreck is still
    // at 0x40000, yet a single update must finish it.
    map_cell((8000 >> 8) + 1, 8000 >> 8).column = 3;
    vehicle_destroyed(&flyer);
    update_vehicle(&flyer);
    EXPECT_EQ(flyer.type, THING_TYPE_DESTROYED_VEHICLE);
}

TEST_F(VehicleWrecksTest, FinishingAWreckPutsItsPassengersOutAndSoundsOnce) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 0, ST_V_WRECKED);
    car.flags |= THING_FLAG_DESTROYED;
    Thing& a = add_person(8000, 8000);
    Thing& b = add_person(8000, 8000);
    seat(a, car);
    seat(b, car);
    // 2000 is enough to survive stepping out, so both losses show in the result: 2000 - 800 =
    // 1200, then 1200 - 5000 = -3800.
    a.health = b.health = 2000;
    wreck_vehicle(&car);
    EXPECT_EQ(car.vehicle, 0);
    EXPECT_EQ(car.type, THING_TYPE_DESTROYED_VEHICLE);
    for (const Thing* p : {&a, &b}) {
        EXPECT_FALSE(p->flags & (THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN));
        EXPECT_TRUE(is_thing_on_mapwho(p));
        // Stepping out costs 800, then the wreck's blast catches them where they stand.
        EXPECT_EQ(p->health, 1200 - 5000);
    }
    // The wreck sounds once; the passengers its blast kills cry out as they die.
    EXPECT_EQ(std::count_if(sounds().begin(), sounds().end(),
                            [](const auto& s) { return s.sample == 37; }),
              1);
}

}  // namespace
