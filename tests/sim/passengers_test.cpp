/*
 * Checks how passengers move with their vehicle and how trains take people on and set them down.
 * carry_passengers() brings the people aboard to the vehicle's position. For trains,
 * find_waiting_passenger() picks somebody standing on a platform quad, board_train() adds that
 * person to the train's chain, and unload_to_platform() empties the chain onto the exit quad,
 * which set_exit_quad() must have named first. A person's object_face ties these steps together:
 * it holds the negated index of the quad stood on, and 0 while aboard.
 */
#include <gtest/gtest.h>

#include "shell/level_arrays.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "shell/world_objects.h"
#include "sim/passengers.h"
#include "sim/vehicle_fields.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

using PassengersTest = VehicleTest;

TEST_F(PassengersTest, PassengersRideAlongAndTheVehicleKnowsWhenASquadMemberIsAboard) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000);
    Thing& flyer = add_vehicle(VEHICLE_FLYER, 9000, 9000);
    Thing& driver = add_person(8000, 8000);
    Thing& agent = add_person(8000, 8000, 1);
    seat(driver, car);
    seat(agent, car);
    car.x += 700;
    car.y = 900;
    carry_passengers(&car);
    // Nobody aboard has the squad flag yet. The mark on the vehicle appears with the next
    // carry_passengers() call after the agent gets it, so it follows the passengers' present
    // flags, not those at boarding.
    EXPECT_FALSE(car.flags2 & kVehicleCarriesSquadMember);
    for (const Thing* p : {&driver, &agent}) {
        EXPECT_EQ(p->x, car.x);
        EXPECT_EQ(p->y, 900);
    }
    agent.flags |= THING_FLAG_SQUAD_MEMBER;
    carry_passengers(&car);
    EXPECT_TRUE(car.flags2 & kVehicleCarriesSquadMember);
    Thing& pilot = add_person(9000, 9000);
    seat(pilot, flyer);
    flyer.y = 8 * 1000;  // a flyer's height is in eighths while it flies
    carry_passengers(&flyer);
    EXPECT_EQ(pilot.y, 1000);
}

// Who on a platform gets on the train.
struct WaitingCase {
    const char* who;
    uint32_t flags;
    // Goes into the person's flags3, where kAskedToBoard and kDoesNotBoard are kept.
    uint8_t boarding_byte;
    uint16_t state;
    uint8_t leader_boarding_byte;
    bool leader_rides_train;
    bool boards;
};

// Ordinary people board unless marked not to, and followers board once their leader rides. An
// agent needs to be asked, or to be guarding a leader who was asked or is aboard. The last case
// meets both leader conditions and is still refused, because its state is not ST_PROTECT_PERSON.
TEST_F(PassengersTest, WhoBoardsATrainFromThePlatform) {
    const WaitingCase cases[] = {
        {"anyone", 0, 0, ST_NONE, 0, false, true},
        {"someone set down here", 0, kDoesNotBoard, ST_NONE, 0, false, false},
        {"a follower whose leader waits", THING_FLAG_PERSUADED, 0, ST_NONE, 0, false, false},
        {"a follower whose leader rides", THING_FLAG_PERSUADED, 0, ST_NONE, 0, true, true},
        {"an agent asked to board", THING_FLAG_PLAYER_AGENT, kAskedToBoard, ST_NONE, 0, false,
         true},
        {"an agent not asked", THING_FLAG_PLAYER_AGENT, 0, ST_NONE, 0, false, false},
        {"a guard of an agent asked", THING_FLAG_PLAYER_AGENT, 0, ST_PROTECT_PERSON, kAskedToBoard,
         false, true},
        {"a guard of an agent on board", THING_FLAG_PLAYER_AGENT, 0, ST_PROTECT_PERSON, 0, true,
         true},
        {"an agent following, not guarding", THING_FLAG_PLAYER_AGENT, 0, ST_NONE, kAskedToBoard,
         true, false},
    };
    add_object(4000, 4000);
    const uint16_t quad = add_flat_quad(0, 0, 256, 256, 4, 2);
    Thing& train = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 3000, 3000);
    for (const WaitingCase& c : cases) {
        Thing& leader = add_person(2000, 2000);
        leader.flags3 = c.leader_boarding_byte;
        if (c.leader_rides_train) seat(leader, train);
        Thing& p = add_person(4100, 4100);
        // The negated quad index places the person on that platform. The search would not match
        // them to the quad without it.
        p.object_face = static_cast<int16_t>(-quad);
        p.flags = c.flags;
        p.flags3 = c.boarding_byte;
        p.state = c.state;
        p.leader = leader.index;
        list_people();
        EXPECT_EQ(find_waiting_passenger(quad) == p.index, c.boards) << c.who;
        // Takes this person off the platform, so that the next case cannot find them in place of
        // its own.
        p.object_face = 0;
        leader.flags &= ~THING_FLAG_IN_VEHICLE;
    }
}

TEST_F(PassengersTest, ATrainTakesPeopleOnAndSetsThemDownOnTheExitQuad) {
    add_object(4000, 4000);
    const uint16_t boarding = add_flat_quad(0, 0, 256, 256);
    const uint16_t exit = add_flat_quad(512, 0, 768, 256);
    Thing& train = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 5000, 3000);
    train.y = 800;
    set_exit_quad(train, static_cast<int16_t>(exit));
    Thing& a = add_person(4100, 4100);
    Thing& b = add_person(4100, 4100);
    a.object_face = b.object_face = static_cast<int16_t>(-boarding);
    a.flags3 = kAskedToBoard;
    board_train(&train, &a);
    board_train(&train, &b);
    EXPECT_EQ(train.vehicle, b.index) << "the latest first";
    EXPECT_EQ(b.next_passenger, a.index);
    for (const Thing* p : {&a, &b}) {
        EXPECT_TRUE(p->flags & THING_FLAG_IN_VEHICLE);
        EXPECT_TRUE(p->flags & THING_FLAG_HIDDEN);
        EXPECT_EQ(p->object_face, 0);
        EXPECT_FALSE(is_thing_on_mapwho(p));
        // The train's height is in eighths, like a flyer's, so its 800 becomes 100 for the
        // passengers.
        EXPECT_EQ(p->y, 100);
    }
    EXPECT_FALSE(a.flags3 & kAskedToBoard);
    EXPECT_EQ(unload_to_platform(&train), 0);
    EXPECT_EQ(train.vehicle, 0);
    for (const Thing* p : {&a, &b}) {
        EXPECT_FALSE(p->flags & (THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN | THING_FLAG_CARRIED));
        EXPECT_EQ(p->object_face, -exit);
        // The mark keeps people who were just set down from boarding again, as the case "someone
        // set down here" shows.
        EXPECT_TRUE(p->flags3 & kDoesNotBoard);
        EXPECT_TRUE(p->flags & THING_FLAG_LOST);
        EXPECT_TRUE(is_thing_on_mapwho(p));
        // The exit quad spans 512 to 768 in x and 0 to 256 in z from the object at 4000, 4000, so
        // these bounds do not overlap the boarding quad in x.
        EXPECT_GE(p->x >> 8, 4000 + 512);
        EXPECT_LE(p->x >> 8, 4000 + 768);
        EXPECT_GE(p->z >> 8, 4000);
        EXPECT_LE(p->z >> 8, 4000 + 256);
    }
}

TEST_F(PassengersTest, APersonWaitingForTheTrainEndsItsWaitWhenSetDown) {
    add_object(4000, 4000);
    const uint16_t exit = add_flat_quad(0, 0, 256, 256);
    Thing& train = add_vehicle(VEHICLE_TRAIN_CARRIAGE, 5000, 3000);
    set_exit_quad(train, static_cast<int16_t>(exit));
    Thing& p = add_person(5000, 3000);
    p.state = ST_WAIT_TRAIN;
    board_train(&train, &p);
    EXPECT_TRUE(p.flags & THING_FLAG_CARRIED) << "the train carries it";
    unload_to_platform(&train);
    EXPECT_EQ(p.sub_state, 25) << "the person's wait then ends on its next turn";
}

TEST_F(PassengersTest, APointOnAQuadDrawsTwoNumbersAndStaysWithinItsCorners) {
    add_object(1000, 2000);
    const uint16_t quad = add_flat_quad(16, 32, 144, 96);
    // The x offset is 128 * a / 16 with a from 0 to 15, so x runs from 1016 to 1136. The z offset
    // uses 16 - b, which is 1 to 16, so z runs from 2036 to 2096.
    for (int32_t n = 0; n < 50; ++n) {
        const uint32_t seed = random_seed;
        int32_t x = 0, z = 0;
        random_point_on_quad(quad, x, z);
        // Putting the seed back lets the test draw the same two numbers, the x one first. The seed
        // then stands two draws further on, so the next round tries a new point.
        random_seed = seed;
        const int32_t a = game_random() & 15, b = game_random() & 15;
        EXPECT_EQ(x, 1000 + 16 + (128 * a) / 16);
        EXPECT_EQ(z, 2000 + 32 + (64 * (16 - b)) / 16);
    }
}

}  // namespace
