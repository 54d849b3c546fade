// The demo mission's railway: its stations keep their platforms, and its two passengers walk
// onto them, wait for the train, ride it to the far end of the line and get off there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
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

// Each passenger walks onto its platform, is taken on by the train at that end of the line and
// set down at the other. (One that reaches its platform while the train stands there is taken
// on at once, still on its way.)
TEST_F(LockstepTest, TheDemoPassengersCatchTheTrainAndRideItToTheFarEnd) {
    start_demo_mission(false);
    struct Ride {
        int16_t saved;
        int32_t boards_z, leaves_z;  // cells
        Thing* passenger = nullptr;
        const Command* order = nullptr;
        bool on_platform = false, boarded = false, set_down = false;
        int32_t boarded_z = 0, set_down_z = 0;
    };
    Ride rides[] = {
        {fixtures::kDemoTrainPassenger, fixtures::kDemoTrainStop[1], fixtures::kDemoRailwayEnds[1]},
        {fixtures::kDemoNorthPassenger, fixtures::kDemoNorthTrainStop[1],
         fixtures::kDemoRailwayEnds[0]}};
    for (Ride& r : rides) {
        r.passenger = saved_person(r.saved);
        ASSERT_NE(r.passenger, nullptr) << r.saved;
        r.order = current_command(*r.passenger);
        ASSERT_NE(r.order, nullptr);
        ASSERT_EQ(r.order->opcode, COM_CATCH_TRAIN);
        // The level's train command names the platform quad of the track beside the station.
        ASSERT_NE(r.order->target, 0);
    }
    const auto all_set_down = [&] {
        for (const Ride& r : rides)
            if (!r.set_down) return false;
        return true;
    };
    for (int32_t turn = 0; turn < 8000 && !all_set_down(); ++turn) {
        run_one_pass();
        for (Ride& r : rides) {
            Thing& p = *r.passenger;
            r.on_platform |= !r.boarded && p.object_face == -r.order->target;
            if (!r.boarded && (p.flags & THING_FLAG_CARRIED)) {
                r.boarded = true;
                r.boarded_z = p.z >> 16;
                ASSERT_TRUE(is_thing_index(p.vehicle));
                EXPECT_EQ(thing_at(p.vehicle)->subtype, VEHICLE_TRAIN_CARRIAGE);
            }
            if (r.boarded && !r.set_down && !(p.flags & THING_FLAG_CARRIED)) {
                r.set_down = true;
                r.set_down_z = p.z >> 16;
            }
        }
    }
    for (const Ride& r : rides) {
        const Thing& p = *r.passenger;
        SCOPED_TRACE(r.saved);
        EXPECT_TRUE(r.on_platform) << "at " << (p.x >> 16) << "," << (p.z >> 16) << " state "
                                   << p.state << " face " << p.object_face;
        ASSERT_TRUE(r.boarded);
        ASSERT_TRUE(r.set_down);
        EXPECT_LE(std::abs(r.boarded_z - r.boards_z), 4);
        // It gets off at the other end of the line.
        EXPECT_LE(std::abs(r.set_down_z - r.leaves_z), 8);
    }
}

}  // namespace
