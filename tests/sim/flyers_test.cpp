/*
 * Checks how flying vehicles climb, cruise, hover, land and leave the map, mostly by putting one
 * in a chosen state and running update_vehicle until the state changes or a turn limit ends the
 * loop. The vehicles come from the fixture's add_vehicle, and their way points from give_route,
 * which fills the route record they then follow. Positions x and z carry 8 fraction bits, so >> 8
 * gives map units and >> 16 gives cells of 256 units. Heights come in two scales: y itself, and
 * the eighths of it that flyer_cruise_height and column_height_at return.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "nav/route_store.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_states.h"
#include "sim/map_traces.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_flyers.h"
#include "sim/vehicle_steering.h"
#include "sim/vehicle_update.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

class FlyersTest : public VehicleTest {
  protected:
    // A stored route of way points (map units) for the vehicle.
    void give_route(Thing& v, std::initializer_list<std::pair<int16_t, int16_t>> points) {
        // Takes the head of the free list, so a free record must be left. The next link has to be
        // read before the record is cleared, which wipes it.
        const uint16_t r = route_free_head;
        route_free_head = routes[r].next;
        routes[r] = Route{};
        routes[r].waypoint_count = static_cast<uint8_t>(points.size());
        int k = 0;
        for (const auto& [x, z] : points) {
            routes[r].x[k] = x;
            routes[r].z[k] = z;
            ++k;
        }
        v.route = r;
        v.waypoint = 0;
        // The goal is kept in step with way point 0, so the vehicle sets out for the first point.
        v.goal_x = routes[r].x[0];
        v.goal_z = routes[r].z[0];
    }
};

TEST_F(FlyersTest, FlyersThatMeetCruiseAtStackedHeights) {
    Thing& a = add_vehicle(VEHICLE_FLYER, 8000, 8000);
    Thing& b = add_vehicle(VEHICLE_FLYER, 8300, 8100);
    Thing& c = add_vehicle(VEHICLE_FLYER, 7700, 8200);
    Thing& far = add_vehicle(VEHICLE_FLYER, 8000 + 3 * 256, 8000);
    // The expected heights rise one step of 0x1A000 for each flyer within two cells that was made
    // earlier. In x the cells are a 31, b 32, c 30 and far 34: b counts a, c counts a and b, and
    // far counts only b, two cells off, as a is three away.
    EXPECT_EQ(flyer_cruise_height(&a), 0x32000);
    EXPECT_EQ(flyer_cruise_height(&b), 0x32000 + 0x1A000);
    EXPECT_EQ(flyer_cruise_height(&c), 0x32000 + 2 * 0x1A000);
    EXPECT_EQ(flyer_cruise_height(&far), 0x32000 + 0x1A000) << "only flyers within two cells";
    // One raised corner of 3 lifts the height by 3 * 2048 = 6144 eighths, so the cruising height
    // follows the ground until a column stands in the cell.
    map_cell(8000 >> 8, 8000 >> 8).corner_height = 3;
    EXPECT_EQ(flyer_cruise_height(&a), 0x32000 + 3 * 2048);
    map_cell(8000 >> 8, 8000 >> 8).column = 1;
    EXPECT_EQ(flyer_cruise_height(&a), 0x32000) << "over a building it keeps the base height";
}

TEST_F(FlyersTest, AParkedFlyerSettlesOverItsFirst33StepsThenBobsTo26StepsAWave) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_PARKED);
    const int32_t ground = ground_height_at(8000, 8000);
    update_vehicle(&flyer);
    EXPECT_EQ(flyer.y, ground + 3000);
    int32_t sum = 0;
    // Steps 33 to 58 are the repeating part of the table. Their sum must be 0, or the flyer would
    // drift up or down with each wave.
    for (int k = 33; k < 59; ++k) sum += bob_table[k];
    EXPECT_EQ(sum, 0) << "the wave returns to the same height";
    // With the update above this makes 59 turns, which is 33 + 26, so the counter has just gone
    // back to 33 for the first time.
    for (int32_t t = 0; t < 58; ++t) update_vehicle(&flyer);
    const int32_t at_loop = flyer.y;
    EXPECT_EQ(bob_counter(flyer), 33);
    for (int32_t t = 0; t < 26; ++t) update_vehicle(&flyer);
    EXPECT_EQ(bob_counter(flyer), 33);
    EXPECT_EQ(flyer.y, at_loop);
}

TEST_F(FlyersTest, AnOrderedFlyerTakesOffFliesItsRouteAndHovers) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_TAKE_OFF);
    flyer.y = 3000;
    give_route(flyer, {{8000, 5000}, {10000, 5000}});
    std::vector<uint16_t> states{flyer.state};
    int32_t highest = 0, steepest_climb = 0, last_y = flyer.y;
    for (int32_t t = 0; t < 2000 && flyer.state != ST_V_HOVER; ++t) {
        update_vehicle(&flyer);
        // Only changes are recorded, so the list holds the order of the states and not one entry a
        // turn.
        if (flyer.state != states.back()) states.push_back(flyer.state);
        highest = std::max(highest, flyer.y);
        steepest_climb = std::max(steepest_climb, flyer.y - last_y);
        last_y = flyer.y;
    }
    const std::vector<uint16_t> expected{ST_V_TAKE_OFF, ST_V_FLY_ROUTE, ST_V_HOVER};
    EXPECT_EQ(states, expected);
    EXPECT_NEAR(flyer.x >> 8, 10000, 512);
    EXPECT_NEAR(flyer.z >> 8, 5000, 512);
    EXPECT_EQ(flyer.route, 0);
    EXPECT_NEAR(highest, from_eighths(0x32000), 0x1000);
    // The extra 1 allows for rounding when eighths are turned into units of y.
    EXPECT_LE(steepest_climb, from_eighths(10000) + 1);
}

// Wherever a flyer sent off starts from, it settles at its cruising height and flies on: from
// the ground it overshoots the height at full climb, and one re-sent while it hovers above it
// (stacked over another that has since gone) starts there.
TEST_F(FlyersTest, AClimbingFlyerSettlesAtItsCruisingHeightFromBelowOrAbove) {
    const struct {
        int32_t start_eighths;
        uint16_t state, cruising;
    } cases[] = {{0, ST_V_CLIMB_TRAFFIC, ST_V_FLY_TRAFFIC},
                 {0, ST_V_TAKE_OFF, ST_V_FLY_ROUTE},
                 {0x32000 + 0x1A000, ST_V_TAKE_OFF, ST_V_FLY_ROUTE}};
    // Each far enough from the others to fly at the base height.
    int16_t x = 6000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start_eighths);
        // Flyers of earlier cases stay in the world. Lanes at x = 8000, 10000 and 12000 are over
        // seven cells apart, so none raises another's cruising height.
        x = static_cast<int16_t>(x + 2000);
        Thing& flyer = add_vehicle(VEHICLE_FLYER, x, 8000, 0, c.state);
        flyer.y = from_eighths(c.start_eighths);
        give_route(flyer, {{x, 5000}, {x, 3000}});
        int32_t turns = 0;
        for (; turns < 300 && flyer.state == c.state; ++turns) update_vehicle(&flyer);
        EXPECT_EQ(flyer.state, c.cruising) << "after " << turns << " turns";
        // The band is 4000 eighths either side of the base height, plus 8 eighths, one unit of y,
        // for rounding.
        EXPECT_NEAR(to_eighths(flyer.y), 0x32000, 4000 + 8);
    }
}

TEST_F(FlyersTest, LandingSinksBetween500And10000EighthsATurnAndParksFloating) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_LANDING);
    flyer.y = from_eighths(0x32000);
    // A steer other than 0 is set so that the check for 0 after parking proves it was cleared.
    set_steer(flyer, 100);
    int32_t last = to_eighths(flyer.y);
    int32_t turns = 0;
    // Even at the slowest sink of 500 eighths, the 0x32000 = 204800 eighths take about 410 turns,
    // so the limit of 500 leaves room.
    for (; turns < 500 && flyer.state == ST_V_LANDING; ++turns) {
        update_vehicle(&flyer);
        // The turn that parks the flyer is left out, as its last step may be shorter than the
        // least sink.
        if (flyer.state == ST_V_LANDING) {
            const int32_t sink = last - to_eighths(flyer.y);
            EXPECT_LE(sink, 10000 + 8);
            EXPECT_GE(sink, 500 - 8);
        }
        last = to_eighths(flyer.y);
    }
    EXPECT_EQ(flyer.state, ST_V_PARKED);
    EXPECT_EQ(steer(flyer), 0);
    EXPECT_LT(flyer.y, ground_height_at(8000, 8000) + 3000 + 8);
}

TEST_F(FlyersTest, APassengerLandsAFlyerOnlyOverAFreeFlatCell) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 8000, 8000, 0, ST_V_FLY_ROUTE);
    map_cell(8000 >> 8, 8000 >> 8).column = 2;
    EXPECT_EQ(land_flyer_for_exit(&flyer), 0);
    map_cell(8000 >> 8, 8000 >> 8).column = 0;
    // The route is given only now, so that finding it 0 after the landing order shows the order
    // dropped it.
    give_route(flyer, {{9000, 9000}});
    EXPECT_EQ(land_flyer_for_exit(&flyer), 1);
    EXPECT_EQ(flyer.state, ST_V_LANDING);
    EXPECT_EQ(flyer.route, 0);
    EXPECT_EQ(land_flyer_for_exit(&flyer), 0) << "already landing";
}

TEST_F(FlyersTest, ATrafficFlyerAtTheEndOfItsRouteHeadsForTheNearestEdge) {
    struct EdgeCase {
        int32_t x, z;
        int16_t goal_x, goal_z;
    };
    // Each start lies nearest to one edge. From (30000, 16000) the east goal 0x7E00 = 32256 is
    // 2256 units off and the others are far more; the other coordinate is kept.
    const EdgeCase cases[] = {{2000, 16000, 1, 16000},
                              {30000, 16000, 0x7E00, 16000},
                              {16000, 1500, 16000, 1},
                              {16000, 31000, 16000, 0x7E00}};
    for (const EdgeCase& c : cases) {
        Thing& flyer = add_vehicle(VEHICLE_FLYER, c.x, c.z, 0, ST_V_FLY_TRAFFIC);
        // With the goal on its own position and no route given, the flyer has arrived at once, and
        // a single update must choose the edge.
        flyer.goal_x = static_cast<int16_t>(c.x);
        flyer.goal_z = static_cast<int16_t>(c.z);
        flyer.y = from_eighths(flyer_cruise_height(&flyer));
        update_vehicle(&flyer);
        EXPECT_EQ(flyer.state, ST_V_FLY_TO_EDGE);
        EXPECT_EQ(flyer.goal_x, c.goal_x);
        EXPECT_EQ(flyer.goal_z, c.goal_z);
    }
}

TEST_F(FlyersTest, AFlyerOfAnOrderedRouteHoversWhereItsRouteEnds) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 16000, 16000, 0, ST_V_FLY_ROUTE);
    flyer.goal_x = 16000;
    flyer.goal_z = 16000;
    update_vehicle(&flyer);
    EXPECT_EQ(flyer.state, ST_V_HOVER);
}

TEST_F(FlyersTest, ATrafficFlyerAtTheEdgeComesBackAtAnEdgeOnANewRoute) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 200, 16000, 0, ST_V_FLY_TO_EDGE);
    flyer.goal_x = 200;
    flyer.goal_z = 16000;
    EXPECT_EQ(reenter_flyer_at_edge(&flyer), 1);
    EXPECT_EQ(flyer.state, ST_V_FLY_TRAFFIC);
    const int32_t cx = flyer.x >> 16, cz = flyer.z >> 16;
    // Only one coordinate has to lie on an entry line; the other may be anywhere along it.
    EXPECT_TRUE(cx == 3 || cx == 125 || cz == 3 || cz == 125) << cx << ", " << cz;
    EXPECT_NE(flyer.route, 0);
    EXPECT_EQ(heading(flyer),
              compute_angle(flyer.goal_x - (flyer.x >> 8), flyer.goal_z - (flyer.z >> 8)) & 2047);
}

TEST_F(FlyersTest, AColumnsHeightIsTheHighestLevelAtOrBelowTheLimit) {
    ColColumn* columns = col_columns;
    // Each mask covers a quarter of the cell, and bit n marks a level n * 0x8000 eighths above the
    // ground.
    columns[1] = ColColumn{{0b1011, 0, 0b100000, 0}};
    map_cell(10, 10).column = 1;
    const int32_t ground = to_eighths(ground_height_at(10 * 256, 10 * 256));
    EXPECT_EQ(column_height_at(10 * 256 + 10, 10 * 256 + 10, 0x10000), ground + 3 * 0x8000);
    // The limit is in units of y: 0x2000 is 0x10000 eighths, or level 2. Bit 3 is too high and bit
    // 2 is clear, so bit 1 gives the answer.
    EXPECT_EQ(column_height_at(10 * 256 + 10, 10 * 256 + 10, 0x2000), ground + 0x8000);
    EXPECT_EQ(column_height_at(10 * 256 + 200, 10 * 256 + 200, 0x10000), ground + 5 * 0x8000);
    EXPECT_EQ(column_height_at(10 * 256 + 200, 10 * 256 + 10, 0x10000), ground) << "empty quarter";
    EXPECT_EQ(column_height_at(20 * 256, 20 * 256, 0x10000), ground) << "no column";
}

TEST_F(FlyersTest, FlyingToAPointRisesFliesAndSetsDownToPark) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000, 1024, ST_V_GOTO_POINT_FLY);
    // The sub-state is the phase of the flight and has to start at the rise, since the test enters
    // the state directly.
    car.sub_state = kModeRise;
    car.goal_x = 8000;
    car.goal_z = 12000;
    std::vector<uint8_t> modes{car.sub_state};
    int32_t turns = 0;
    for (; turns < 3000 && car.state == ST_V_GOTO_POINT_FLY; ++turns) {
        update_vehicle(&car);
        if (car.sub_state != modes.back()) modes.push_back(car.sub_state);
    }
    const std::vector<uint8_t> expected{kModeRise, kModeFly, kModeDescend};
    EXPECT_EQ(modes, expected);
    EXPECT_EQ(car.state, ST_V_PARKED);
    EXPECT_NEAR(car.z >> 8, 12000, 400);
}

}  // namespace

namespace {

// The seed whose next game_random draw returns `value`.
uint32_t seed_drawing(uint16_t value) {
    const uint32_t k = 0xBB40E62D;
    uint32_t inverse = k;  // Newton's iteration for the inverse of an odd number mod 2^32
    // An odd k is its own inverse in the lowest 3 bits, and each round doubles the correct bits:
    // 6, 12, 24, 48. Four rounds would cover 32 bits.
    for (int i = 0; i < 5; ++i) inverse *= 2 - k * inverse;
    // Solves seed * k + 0xD15C = value << 8, wrapping at 2^32, so the draw is read from bit 8
    // upwards of the stepped seed.
    return ((static_cast<uint32_t>(value) << 8) - 0xD15C) * inverse;
}

TEST_F(FlyersTest, AFlyerComingBackOnTheMapsFirstRowStaysOnTheMap) {
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 16000, 200, 0, ST_V_FLY_TO_EDGE);
    // Set right before the call, so that the first draw of the re-entry is the one chosen.
    random_seed = seed_drawing(0x0080);  // in at cell (125, 0), bound west
    ASSERT_EQ(reenter_flyer_at_edge(&flyer), 1);
    EXPECT_EQ(flyer.x >> 16, 125);
    EXPECT_EQ(flyer.z >> 16, 0);
    update_vehicle(&flyer);
    EXPECT_EQ(flyer.type, THING_TYPE_VEHICLE) << "not counted as off the map";
    EXPECT_NE(flyer.state, ST_V_WRECKED);
}

}  // namespace
