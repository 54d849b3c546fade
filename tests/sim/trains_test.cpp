/*
 * Runs trains on one straight line of track between two stations, with a platform at each end.
 * Some tests create whole trains and advance the world turn by turn, watching the carriages'
 * states change from running to arrived, boarding and running again. Others place single carriages
 * by hand and call one driving function, so that distance, track and leader are exact. The tests
 * that name a track by its distance from the south station's index rely on SetUp() adding the
 * line's buildings in order, south first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/building_fields.h"
#include "sim/passengers.h"
#include "sim/train_runs.h"
#include "sim/train_stations.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_update.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

// A line from a station at z = 9000 north to a station at z = 2000, track buildings every
// 1000 map units between them, along x = 4000. Each station has its platform: a boarding quad
// and an exit quad beside the line.
class TrainsTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        south = &add_building(BUILDING_STATION, 4000, 9000);
        Thing* previous = south;
        // Makes six tracks, at z = 8000 down to 3000. They follow the south station in the thing
        // array, so south->index + 1 is the track at 8000 and south->index + 3 the one at 6000.
        for (int32_t z = 8000; z > 2000; z -= 1000) {
            Thing& track = add_building(BUILDING_TRACK, 4000, z);
            chain(*previous, track);
            previous = &track;
        }
        north = &add_building(BUILDING_STATION, 4000, 2000);
        chain(*previous, *north);
        // The platforms belong to one object with its origin at z = 0, so the z values of the
        // quads below are map positions as they stand.
        add_object(4300, 0);
        south_boarding = add_flat_quad(0, 8900, 200, 9100);
        south_exit = add_flat_quad(0, 9200, 200, 9400);
        north_boarding = add_flat_quad(0, 1900, 200, 2100);
        north_exit = add_flat_quad(0, 1600, 200, 1800);
        set_station_boarding_quad(*south, static_cast<int16_t>(south_boarding));
        set_station_exit_quad(*south, static_cast<int16_t>(south_exit));
        set_station_boarding_quad(*north, static_cast<int16_t>(north_boarding));
        set_station_exit_quad(*north, static_cast<int16_t>(north_exit));
    }

    // Links both ways, so that the line can be followed from either end.
    static void chain(Thing& from, Thing& to) {
        set_chain_next(from, to.index);
        set_chain_prev(to, from.index);
    }

    // The train's carriages, front first.
    std::vector<Thing*> train() {
        std::vector<Thing*> carriages;
        for_each_carriage([&](Thing* t) { carriages.push_back(t); });
        return carriages;
    }
    // Looks for the first carriage with none in front of it and visits that train from there.
    // Other trains are not visited, and without a train nothing is. The limit of four carriages
    // also ends the walk if the links form a ring.
    template <class Visit>
    void for_each_carriage(Visit visit) {
        for (int32_t i = 1; i < 1000; ++i) {
            Thing* t = thing_at(i);
            if (t->type == THING_TYPE_VEHICLE && t->subtype == VEHICLE_TRAIN_CARRIAGE &&
                previous_carriage(*t) == 0) {
                for (int32_t n = 0; t != nullptr && n < 4; ++n) {
                    visit(t);
                    t = next_carriage(*t) ? thing_at(next_carriage(*t)) : nullptr;
                }
                return;
            }
        }
    }

    Thing* south = nullptr;
    Thing* north = nullptr;
    uint16_t south_boarding = 0, south_exit = 0, north_boarding = 0, north_exit = 0;
};

TEST_F(TrainsTest, AStationWithItsPlatformGetsATrainOfFourCarriages) {
    create_trains();
    // One train for the line, although both of its stations have their two quads.
    EXPECT_EQ(train_count, 1);
    const std::vector<Thing*> t = train();
    ASSERT_EQ(t.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(t[k]->state, ST_V_TRAIN_RUN);
        EXPECT_EQ(t[k]->x >> 8, 4000);
        // The train will leave northwards, towards smaller z, so the others wait at larger z:
        // 9000, 9550, 10100 and 10650.
        EXPECT_EQ(t[k]->z >> 8, 9000 + 550 * static_cast<int32_t>(k)) << "in a row behind";
        EXPECT_EQ(track_building(*t[k]), south->index);
        EXPECT_EQ(t[k]->health, 30000);
        EXPECT_EQ(t[k]->vehicle, 0);
    }
    EXPECT_EQ(t[0]->anim_base, 4) << "the front model";
    EXPECT_EQ(t[1]->anim_base, 5);
}

TEST_F(TrainsTest, AtMostTenTrainsAreMadeOneAStation) {
    set_station_boarding_quad(*south, 0);  // the line's own station takes no part
    Thing& unused = add_building(BUILDING_STATION, 500, 20000);
    // This station has both quads, so the flag alone must keep it from getting a train.
    unused.flags |= kStationUnused;
    set_station_boarding_quad(unused, 1);
    set_station_exit_quad(unused, 2);
    uint16_t made = 0;
    for (int32_t s = 0; s < 12; ++s) {
        Thing& station = add_building(BUILDING_STATION, 1000 + 500 * s, 20000);
        set_station_boarding_quad(station, 1);
        set_station_exit_quad(station, 2);
        // Three stations stand by now (s = 0, 1, 2), so three trains show one for each, with none
        // for the unused station or the line.
        if (s == 2) {
            create_trains();
            made = train_count;
        }
    }
    EXPECT_EQ(made, 3);
    // Starts the count afresh, so that the second result does not include the first three trains.
    train_count = 0;
    create_trains();
    EXPECT_EQ(train_count, 10) << "of twelve stations";
}

TEST_F(TrainsTest, TheNearestTrackIsFoundWithinFifteenCells) {
    const int16_t near = find_nearest_track(4100, 7900);
    // Shows that a real thing was found, and not 0.
    EXPECT_EQ(near, thing_at(near)->index);
    EXPECT_EQ(thing_at(near)->z >> 8, 8000);
    // The line lies in cell column 15 (4000 / 256). This point is in column 31, 16 away, and the
    // next one in column 30, 15 away, which is still accepted.
    EXPECT_EQ(find_nearest_track(4000 + 16 * 256, 5000), 0) << "its cell is too far";
    EXPECT_NE(find_nearest_track(4000 + 15 * 256, 5000), 0);
    EXPECT_EQ(find_nearest_track(20000, 20000), 0);
}

TEST_F(TrainsTest, ATrainShuttlesBetweenItsStationsWaitingAtEachEnd) {
    create_trains();
    const std::vector<Thing*> t = train();
    ASSERT_EQ(t.size(), 4u);
    // Which carriage arrived, at which end, when; and how long each stop lasted.
    struct Arrival {
        Thing* carriage;
        int32_t turn;
    };
    std::vector<Arrival> arrivals;
    std::vector<int32_t> stops;
    std::vector<uint16_t> before(4);
    for (int32_t turn = 0; turn < 6000 && arrivals.size() < 4; ++turn) {
        // All four states are noted before the turn, so a change is seen in the turn it happens,
        // whichever carriage makes it.
        for (size_t k = 0; k < 4; ++k) before[k] = t[k]->state;
        run_vehicles(1);
        for (size_t k = 0; k < 4; ++k) {
            // Counts the turn of entering the state, not each turn spent in it.
            if (t[k]->state == ST_V_TRAIN_ARRIVED && before[k] != ST_V_TRAIN_ARRIVED)
                arrivals.push_back({t[k], turn});
            // A train boards after it has arrived, so the last arrival is the one this stop began
            // with.
            if (before[k] == ST_V_TRAIN_BOARDING && t[k]->state == ST_V_TRAIN_RUN)
                stops.push_back(turn - arrivals.back().turn);
        }
    }
    ASSERT_EQ(arrivals.size(), 4u);
    // The front carriage arrives at the north end, the last one at the south end.
    EXPECT_EQ(arrivals[0].carriage, t[0]);
    // The train goes back without turning round, so its last carriage leads on the way south.
    EXPECT_EQ(arrivals[1].carriage, t[3]);
    EXPECT_EQ(arrivals[2].carriage, t[0]);
    EXPECT_EQ(arrivals[3].carriage, t[3]);
    // The loop ends with the fourth arrival, before that stop is over, which leaves three finished
    // stops to measure.
    ASSERT_GE(stops.size(), 3u);
    for (int32_t s : stops) EXPECT_EQ(s, 101) << "one turn to set down, then 100 of waiting";
    // Every trip takes the same time.
    const int32_t there = arrivals[1].turn - arrivals[0].turn;
    const int32_t back = arrivals[2].turn - arrivals[1].turn;
    // The four turns of tolerance leave room for small differences in where the trips start and
    // end.
    EXPECT_NEAR(there, back, 4);
    EXPECT_NEAR(arrivals[3].turn - arrivals[2].turn, there, 4);
    for (Thing* c : t) EXPECT_FALSE(c->flags & THING_FLAG_DESTROYED);
}

TEST_F(TrainsTest, PeopleWaitingOnThePlatformBoardAndGetOffAtTheOtherEnd) {
    create_trains();
    Thing& front = *train()[0];
    Thing& a = add_person(4100, 2000);
    Thing& b = add_person(4100, 2000);
    // The face reference puts them on the boarding quad. It is negative because the platform is a
    // quad.
    a.object_face = b.object_face = static_cast<int16_t>(-north_boarding);
    Thing& set_down_here = add_person(4100, 2000);
    set_down_here.object_face = static_cast<int16_t>(-north_boarding);
    // The mark that passengers carry once set down, as checked below for the other two. It must
    // keep this person on the platform.
    set_down_here.flags3 = kDoesNotBoard;
    int32_t boarded_turn = -1, left_turn = -1;
    for (int32_t turn = 0; turn < 3000; ++turn) {
        const uint16_t before = front.state;
        run_vehicles(1);
        if (boarded_turn < 0 && front.vehicle != 0) boarded_turn = turn;
        if (before == ST_V_TRAIN_BOARDING && front.state == ST_V_TRAIN_RUN && left_turn < 0)
            left_turn = turn;
        // Stops when the train boards again at the south end. The passengers must be out by then,
        // and the checks below see that moment.
        if (left_turn >= 0 && front.state == ST_V_TRAIN_BOARDING) break;
    }
    ASSERT_GE(boarded_turn, 0);
    // Both turns count: boarding on turn 500 and leaving on turn 599 makes 100 turns.
    EXPECT_EQ(left_turn - boarded_turn, 99) << "it leaves 100 turns after the last boarded";
    EXPECT_FALSE(set_down_here.flags & THING_FLAG_IN_VEHICLE);
    for (const Thing* p : {&a, &b}) {
        EXPECT_FALSE(p->flags & THING_FLAG_IN_VEHICLE) << "set down at the south station";
        EXPECT_EQ(p->object_face, -south_exit);
        EXPECT_TRUE(p->flags3 & kDoesNotBoard);
    }
    EXPECT_EQ(front.vehicle, 0) << "nobody boards again";
}

TEST_F(TrainsTest, ACarriageFarOffItsTrackStopsDeadAndTurns) {
    Thing& c = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 8500, 1024, ST_V_TRAIN_RUN);
    // Heading 1024 drives towards positive z, away from this track 500 units back, so the carriage
    // must not go on at its speed.
    set_track_building(c, south->index + 1);  // the track at z = 8000, behind it
    c.speed = 1000;
    run_train_forward(&c);
    EXPECT_EQ(c.speed, 0);
    EXPECT_NE(steer(c), 0);
}

TEST_F(TrainsTest, AFollowerTakesItsLeadersQuadsAndSoundsOnlyWhenItHadSome) {
    for (const bool had_quads : {false, true}) {
        // The second pass counts its own sounds, so those of the first must be gone.
        sounds().clear();
        Thing& leader = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 5000, 0, ST_V_TRAIN_BOARDING);
        leader.flags |= kVehicleReverse;
        set_boarding_quad(leader, 7);
        set_exit_quad(leader, 8);
        Thing& follower = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 5550, 0, ST_V_TRAIN_RUN);
        follower.leader = leader.index;
        // Three buildings from the south station. Going five back would pass the end of the line,
        // so the search must stop at the station.
        set_track_building(follower, south->index + 3);
        // The leader's quads are taken over in both passes. A quad held beforehand decides just
        // whether the sound is played.
        if (had_quads) set_boarding_quad(follower, 3);
        run_train_forward(&follower);
        EXPECT_EQ(follower.state, ST_V_TRAIN_REVERSED);
        EXPECT_TRUE(follower.flags & kVehicleReverse);
        EXPECT_EQ(boarding_quad(follower), 7);
        EXPECT_EQ(exit_quad(follower), 8);
        EXPECT_EQ(track_building(follower), south->index) << "five back, or the line's end";
        EXPECT_EQ(sounds().size(), had_quads ? 1u : 0u);
    }
}

TEST_F(TrainsTest, ACarriageKeepsItsDistanceToTheOneInFront) {
    Thing& leader = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 5000);
    Thing& c = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 5000 + 420);
    leader.radius = c.radius = 250;  // a reach of 376 each: 816 apart is what they keep
    c.speed = 1000;
    keep_carriage_spacing(&c, &leader, 200);
    // At 420 apart the carriage is too close and loses the 200 passed in: 1000 - 200.
    EXPECT_EQ(c.speed, 800);
    c.z = (5000 + 900) << 8;
    keep_carriage_spacing(&c, &leader, 200);
    // The speed carries over from the call before. At 900 apart the gap is too wide, and 800 rises
    // by 200 to 1000.
    EXPECT_EQ(c.speed, 1000);
    c.z = (5000 + 816) << 8;
    keep_carriage_spacing(&c, &leader, 200);
    // Exactly at the distance to keep, the speed stays as it is.
    EXPECT_EQ(c.speed, 1000);
}

TEST_F(TrainsTest, ACarriageWhoseTrackIsDestroyedIsWrecked) {
    Thing& c = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 4000, 8500, 0, ST_V_TRAIN_RUN);
    set_track_building(c, south->index);
    // The station is flagged but keeps its slot, so the carriage's reference still leads to it and
    // the flag is what wrecks the carriage.
    south->flags |= THING_FLAG_DESTROYED;
    update_vehicle(&c);
    EXPECT_TRUE(c.flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(target_speed(c), 0);
}

}  // namespace
