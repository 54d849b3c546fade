/*
 * Checks what init_vehicle_drive leaves in a vehicle record, for models that ignore roads and for
 * cars near a stop node, on a plain road or with no road at all. The fixture fills the record with
 * junk first, so a field that reads 0 afterwards was cleared by the set-up and one that keeps its
 * junk was left alone.
 */
#include "nav/road_vehicle_placement.h"

#include <gtest/gtest.h>

#include "nav/road_vehicle_fields.h"
#include "road_test_support.h"
#include "shell/matrices.h"

namespace {

class VehiclePlacement : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        give_object_radius(600);  // radius 600 x 170 / 256 = 398
    }
    // A vehicle with every field that the set-up rewrites holding something else.
    Thing& vehicle(uint8_t model, int32_t x = 1010, int32_t z = 1500) {
        // Record 30 is reused by each call, so a reference from an earlier call sees the new
        // vehicle.
        Thing& v = add_vehicle(30, model, x, z);
        v.first_command = 1;
        v.state = 17;
        v.speed = 90;
        v.route = 12;
        v.waypoint = 3;
        v.health = 1234;
        v.radius = 1;
        set_steer(v, 5);
        set_wait_turns(v, 77);
        set_health_factor(v, 4);
        set_road_target(v, 0x12345678u);
        // The halves of this word are told apart later: the tests expect the byte AB to survive,
        // while the low byte 3F and the upper 16 bits are replaced.
        set_road_state(v, 0x0000AB3Fu);
        thing_bytes::write<int16_t>(v, kMotionWordAt, 9);
        thing_bytes::write<int16_t>(v, kMotionWord2At, 9);
        return v;
    }
    static void expect_drive_cleared(const Thing& v) {
        EXPECT_EQ(v.speed, 0);
        EXPECT_EQ(v.route, 0);
        EXPECT_EQ(v.waypoint, 0);
        EXPECT_EQ(steer(v), 0);
        EXPECT_EQ(thing_bytes::read<int16_t>(v, kMotionWordAt), 0);
        EXPECT_EQ(thing_bytes::read<int16_t>(v, kMotionWord2At), 0);
    }
};

TEST_F(VehiclePlacement, OffRoadVehiclesGetTheCommonSetUp) {
    struct Case {
        uint8_t model;
        uint16_t state;
        int16_t wait;
        int16_t radius;
        int16_t health;
    };
    // State 17 and wait 77 are the junk values from vehicle(), so a row that lists them says the
    // set-up must not touch that field. The mech row has a fixed radius and health that do not
    // follow from the object's 398.
    const Case cases[] = {
        {VEHICLE_HOVER, kVehicleParked, 77, 398, 7960},  // 398 x 5 x 4
        {VEHICLE_NODE_FOLLOWER, 17, 0, 398, 7960},
        {VEHICLE_FLYER, 17, 77, 398, 7960},
        {VEHICLE_MECH, 17, 77, 300, 25000},
    };
    for (const Case& c : cases) {
        Thing& v = vehicle(c.model);
        init_vehicle_drive(v);
        expect_drive_cleared(v);
        EXPECT_EQ(v.state, c.state) << int(c.model);
        EXPECT_EQ(wait_turns(v), c.wait) << int(c.model);
        EXPECT_EQ(v.radius, c.radius) << int(c.model);
        EXPECT_EQ(v.health, c.health) << int(c.model);
        EXPECT_EQ(start_health(v), c.health) << int(c.model);
        EXPECT_EQ(start_health2(v), c.health) << int(c.model);
        EXPECT_EQ(road_target(v), 0x12345678u) << "not a road vehicle";
    }
    Thing& strong = vehicle(VEHICLE_FLYER);
    // Set after vehicle(), which writes a factor of 4. The product would be 39800, more than an
    // int16_t can hold.
    set_health_factor(strong, 20);
    init_vehicle_drive(strong);
    EXPECT_EQ(strong.health, 32000) << "398 x 5 x 20 is capped";
}

TEST_F(VehiclePlacement, ACarNearAStopNodeStandsOnItsSegment) {
    const int32_t n = add_node(1000, 1000);
    const int32_t m = add_node(1000, 2000, NODE_STOP);
    link(n, m);
    Thing& car = vehicle(40);
    init_vehicle_drive(car);
    expect_drive_cleared(car);
    EXPECT_EQ(road_target(car), 0u);
    EXPECT_EQ(car.state, kVehicleAtStopNode);
    // With n = 1 the upper half is uint16_t(-1) = 0xFFFF, giving 0xFFFFAB13 in full.
    EXPECT_EQ(road_state(car), (uint32_t(uint16_t(-n)) << 16) | 0xAB00u | 19u);
    EXPECT_EQ(road_node(car), -m);
    // 128/256 of the way from n to m, facing m (towards +z).
    EXPECT_EQ(car.x, 1000 * 256);
    EXPECT_EQ(car.z, 1500 * 256);
    EXPECT_EQ(heading(car), 1024);
    EXPECT_EQ(rotation_matrices[car.comcur].m[2][2], -0x4000);
    EXPECT_EQ(rotation_matrices[car.comcur].m[0][2], 0);
    EXPECT_EQ(car.radius, 398);
    EXPECT_EQ(car.health, 7960);
    EXPECT_EQ(start_health(car), 7960);
    EXPECT_EQ(start_health2(car), 1234) << "the health the level gave";
    EXPECT_EQ(car.effective_group, kRoadVehicleGroup);
}

TEST_F(VehiclePlacement, ACarOnAnOrdinaryRoadIsParkedWhereItStands) {
    const int32_t n = add_node(1000, 1000);
    const int32_t m = add_node(1000, 2000);
    // Takes slot 0 of n, which puts the link to m in slot 1. The expected state word carries 1 <<
    // 6 for it.
    link(n, add_node(0, 0));
    link(n, m);
    Thing& car = vehicle(40);
    init_vehicle_drive(car);
    EXPECT_EQ(car.state, kVehicleParked);
    EXPECT_EQ(road_state(car), (uint32_t(uint16_t(-n)) << 16) | 0xAB00u | (1u << 6));
    EXPECT_EQ(road_node(car), -m);
    EXPECT_EQ(car.x, 1010 * 256);
    EXPECT_EQ(car.z, 1500 * 256);
    EXPECT_EQ(car.effective_group, kRoadVehicleGroup);
}

TEST_F(VehiclePlacement, ACarWithNoRoadNearIsParkedOnNoSegment) {
    Thing& car = vehicle(40);
    // A stale road node, to show that finding no segment clears it to 0.
    set_road_node(car, -3);
    init_vehicle_drive(car);
    EXPECT_EQ(car.state, kVehicleParked);
    EXPECT_EQ(road_state(car), 0xAB00u);
    EXPECT_EQ(road_node(car), 0);
    EXPECT_EQ(car.health, 7960);
    EXPECT_EQ(car.effective_group, kRoadVehicleGroup);
}

}  // namespace
