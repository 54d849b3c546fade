// The demo mission's passenger walks to the south platform, waits there for the train, rides
// it to the far end of the line and gets off there.
#include <gtest/gtest.h>

#include "shell/services/level_arrays.h"
#include "shell/services/level_records.h"
#include "shell/services/thing_flags.h"
#include "shell/services/thing_pools.h"
#include "shell/services/thing_states.h"
#include "sim/building_collapse.h"
#include "sim/building_fields.h"
#include "sim/command_opcodes.h"
#include "sim/vehicle_fields.h"
#include "tests/fixtures/demo_scripts.h"
#include "tests/fixtures/demo_traffic.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

const Command* current_command(const Thing& t) {
    return t.comcur > 0 && t.comcur < command_count ? &commands[t.comcur] : nullptr;
}

// Level start writes every building's height into its record after the stations are tied to
// their tracks: the platforms must outlive it.
TEST_F(LockstepTest, TheDemoStationsKeepTheirPlatformsThroughLevelStart) {
    start_demo_mission(false);
    int32_t stations = 0;
    for (int32_t i = 1; i < kThingRecords; ++i) {
        const Thing& b = *thing_at(i);
        if (b.type != THING_TYPE_BUILDING || b.subtype != BUILDING_STATION) continue;
        ++stations;
        EXPECT_NE(station_boarding_quad(b), 0) << "station " << i;
        EXPECT_NE(station_exit_quad(b), 0) << "station " << i;
    }
    EXPECT_EQ(stations, 2);
}

TEST_F(LockstepTest, TheDemoPassengerCatchesTheTrainAndRidesItToTheFarEnd) {
    start_demo_mission(false);
    Thing* passenger = saved_person(fixtures::kDemoTrainPassenger);
    ASSERT_NE(passenger, nullptr);
    const Command* order = current_command(*passenger);
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->opcode, COM_CATCH_TRAIN);
    // The level's train command names the platform quad of the track beside the station.
    ASSERT_NE(order->target, 0);
    bool waited = false, boarded = false, set_down = false;
    int32_t boarded_z = 0;
    for (int32_t turn = 0; turn < 6000 && !set_down; ++turn) {
        run_one_pass();
        waited |= passenger->state == ST_WAIT_TRAIN && passenger->object_face == -order->target;
        if (!boarded && (passenger->flags & THING_FLAG_CARRIED)) {
            boarded = true;
            boarded_z = passenger->z >> 16;
            ASSERT_TRUE(is_thing_index(passenger->vehicle));
            EXPECT_EQ(thing_at(passenger->vehicle)->subtype, VEHICLE_TRAIN_CARRIAGE);
        }
        set_down = boarded && !(passenger->flags & THING_FLAG_CARRIED);
    }
    EXPECT_TRUE(waited) << "at " << (passenger->x >> 16) << "," << (passenger->z >> 16) << " state "
                        << passenger->state << " face " << passenger->object_face;
    ASSERT_TRUE(boarded);
    ASSERT_TRUE(set_down);
    EXPECT_GE(boarded_z, fixtures::kDemoTrainStop[1] - 2);
    // It gets off at the north end, a good way up the line, and its ride is over.
    EXPECT_LT(passenger->z >> 16, fixtures::kDemoRailwayEnds[1] + 8);
    EXPECT_NE(passenger->state, ST_CATCH_TRAIN);
}

}  // namespace
