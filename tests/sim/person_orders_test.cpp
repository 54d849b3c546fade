// The players' orders on a small world: which people an order leaves alone, the weapon
// steps, aiming within range, guards and the selected agent, boarding and self-destruct.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/building_collapse.h"
#include "sim/person_orders.h"
#include "sim/vehicle_fields.h"
#include "sim/weapon_choice.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

class PersonOrdersTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        std::memset(players, 0, sizeof players);
        local_player = 0;
        network_game = 0;
    }
    void TearDown() override {
        std::memset(players, 0, sizeof players);
        VehicleTest::TearDown();
    }
    // Agent `slot` of player 0 at (x, z) map units.
    Thing& agent(int32_t slot, int32_t x, int32_t z) {
        // The link runs both ways: comcur leads from the person to its slot, and agents[slot] from
        // the slot to the person, so the two must agree.
        Thing& a = add_person(x, z, 1);
        a.flags |= THING_FLAG_PLAYER_AGENT;
        a.comcur = static_cast<uint16_t>(slot);
        a.reserve = a.reserve_max = 400;
        players[0].agents[slot] = a.index;
        return a;
    }
};

// Copies the raw bytes of the whole record, so a comparison notices a change in any field, even
// one the test does not name.
std::vector<uint8_t> bytes_of(const Thing& t) {
    const auto* b = reinterpret_cast<const uint8_t*>(&t);
    return {b, b + sizeof t};
}

// `order` picks the call by name in the test's chain of ifs. A new name needs its own line there,
// or nothing is called and the comparison passes untested.
struct GuardCase {
    const char* order;
    uint32_t flags;
    uint16_t state;
};

TEST_F(PersonOrdersTest, ARefusedOrderLeavesThePersonAsItWas) {
    const GuardCase cases[] = {
        {"go", THING_FLAG_BURNING, ST_NONE},
        {"go", THING_FLAG_DESTROYED, ST_NONE},
        {"go", THING_FLAG_ACTION, ST_NONE},
        {"go", THING_FLAG_STATIONARY, ST_NONE},
        {"go", 0, ST_DEAD},
        {"go", 0, ST_PROTECT_PERSON},
        {"steer", THING_FLAG_BURNING, ST_WAIT},
        {"steer", 0, ST_PROTECT_PERSON},
        {"person", THING_FLAG_DESTROYED, ST_NONE},
        {"person", THING_FLAG_STATIONARY, ST_NONE},
        {"vehicle", THING_FLAG_ACTION, ST_NONE},
        {"select", THING_FLAG_DESTROYED, ST_NONE},
        {"destruct", THING_FLAG_CARRIED, ST_NONE},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.order);
        Thing& p = agent(0, 4000, 4000);
        Thing& other = add_person(6000, 4000);
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 5000, 5000, 0, ST_V_PARKED);
        p.flags |= c.flags;
        p.state = c.state;
        // A carried weapon 2 and a body mod leave the select and self-destruct orders no other
        // ground for refusal than the case's flag.
        p.weapons = 1u << 1;
        p.mods = 3 << 6;
        const std::vector<uint8_t> before = bytes_of(p);
        const std::string order = c.order;
        if (order == "go") order_go_to_point(&p, 5000, 0, 5000);
        if (order == "steer") order_walk_direction(&p, 256, 0, 0);
        if (order == "person") order_go_to_person(&p, &other);
        if (order == "vehicle") order_use_vehicle(&p, &car);
        if (order == "select") select_weapon(&p, 2, 0);
        if (order == "destruct") self_destruct(&p);
        EXPECT_EQ(bytes_of(p), before);
    }
}

TEST_F(PersonOrdersTest, AGoToOrderWalksFromTheStatesThatMayBeLeft) {
    Thing& p = agent(0, 4000, 4000);
    p.state = ST_GOTO_PERSON;
    order_go_to_point(&p, 5000, 0, 6000);
    EXPECT_EQ(p.state, ST_GOTO_POINT);
    EXPECT_EQ(p.goal_x, 5000);
    EXPECT_EQ(p.goal_z, 6000);
    EXPECT_EQ(p.near_distance, 1);
}

TEST_F(PersonOrdersTest, CarriedWeaponsAreCountedAndSteppedWithoutTheShieldOrAWrap) {
    Thing& p = agent(0, 4000, 4000);
    p.weapons = (1u << 0) | (1u << 22) | (1u << 29);  // weapons 1, 23 (the shield) and 30
    EXPECT_EQ(get_nth_weapon(p.index, 1), 1);
    // The count starts at 1 and runs over the carried weapons with 23 left out, so the second is
    // 30 and there is no third.
    EXPECT_EQ(get_nth_weapon(p.index, 2), 30);
    EXPECT_EQ(get_nth_weapon(p.index, 3), 0);
    EXPECT_EQ(get_nth_weapon(0, 1), 0);
    EXPECT_EQ(get_nth_weapon(1000, 1), 0);  // the free list's end is no Thing
    p.current_weapon = 30;
    EXPECT_EQ(next_carried_weapon(p.index, +1), 0);
    EXPECT_EQ(next_carried_weapon(p.index, -1), 1);
    p.current_weapon = 1;
    EXPECT_EQ(next_carried_weapon(p.index, +1), 30);  // past 23, which never counts
    // Empty hands (0) lie between the two ends: stepping up from 30, the highest, gives 0, and
    // stepping down from 0 gives 30.
    p.current_weapon = 0;
    EXPECT_EQ(next_carried_weapon(p.index, -1), 30);
}

// `result` is 1 only when a weapon was put away. Taking one and being refused both give 0, so
// `expected` is what tells them apart.
struct SelectCase {
    uint8_t current;
    int32_t weapon, mode;
    uint8_t expected;
    int32_t result;
};

TEST_F(PersonOrdersTest, SelectingAWeaponTakesItPutsItAwayOrRefusesIt) {
    // With 2 in hand, naming 2 again puts it away in modes 0 and 1 but keeps it in mode 2. A
    // refused choice leaves the hand as it was.
    const SelectCase cases[] = {
        {0, 2, 0, 2, 0}, {2, 2, 0, 0, 1},   {2, 2, 1, 0, 1},
        {2, 2, 2, 2, 0}, {2, 1, 1, 0, 1},    // mode 1 only puts away, whatever it names
        {2, 5, 0, 2, 0},                     // not carried
        {2, 0, 0, 2, 0}, {2, 255, 0, 2, 0},  // no weapon, no row of the table
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.weapon * 10 + c.mode);
        Thing& p = agent(0, 4000, 4000);
        p.weapons = (1u << 0) | (1u << 1);
        p.current_weapon = c.current;
        EXPECT_EQ(select_weapon(&p, c.weapon, c.mode), c.result);
        EXPECT_EQ(p.current_weapon, c.expected);
    }
}

TEST_F(PersonOrdersTest, TheMedikitHealsAndIsUsedUp) {
    Thing& p = agent(0, 4000, 4000);
    p.weapons = 1u << 26;
    p.health = 10;
    p.max_health = 300;
    // Choosing weapon 27 (bit 26) uses it on the spot: health goes from 10 to the maximum and the
    // bit is cleared.
    select_weapon(&p, 27, 0);
    EXPECT_EQ(p.health, 300);
    EXPECT_EQ(p.weapons, 0u);
}

TEST_F(PersonOrdersTest, AShotBeyondRangeAimsAtThePointOnTheLineAtTheRange) {
    Thing& p = add_person(4000, 4000);
    p.current_weapon = 1;  // reaches 5 cells: 1280 map units
    fire_at_point(&p, 4000 + 4000, 0, 4000, 0);
    // d = 4000 - 4000/32 - 4000/128 = 3844; 4000 x 1280 / 3844 = 1331.
    EXPECT_EQ(p.vx, 4000 + 1331);
    // vx, vy and vz hold the point aimed at, in map units, not a step. The shot runs along x, so
    // shortening it leaves z alone.
    EXPECT_EQ(p.vz, 4000);
    EXPECT_TRUE(p.flags & THING_FLAG_TRIGGER);
    EXPECT_TRUE(p.flags & THING_FLAG_SAP);
    fire_at_point(&p, 4500, 30, 4200, 0);  // within range: the point as given
    EXPECT_EQ(p.vx, 4500);
    EXPECT_EQ(p.vy, 30);
    EXPECT_EQ(p.vz, 4200);
}

TEST_F(PersonOrdersTest, TogglingProtectorsAssignsThreeGuardsThenReleasesThem) {
    Thing& leader = agent(0, 4000, 4000);
    Thing* guards[3] = {&agent(1, 4300, 4000), &agent(2, 4000, 4600), &agent(3, 3000, 3000)};
    // The same call does both jobs: while the leader has no guards it assigns them, and once it
    // has them it releases them.
    toggle_protectors(&leader, 0, 0);
    for (Thing* g : guards) {
        EXPECT_EQ(g->state, ST_PROTECT_PERSON);
        EXPECT_EQ(g->gotoTI, leader.index);
    }
    // For a guard, near_distance is a table entry picked by leader slot and guard slot, not a
    // measured distance: guard 1 stands 300 map units off and has 3.
    EXPECT_EQ(guards[0]->near_distance, 3);  // the formation table: leader slot 0, guard 1
    EXPECT_EQ(guards[2]->near_distance, 9);
    EXPECT_EQ(count_protectors(&leader, 0), 3);
    toggle_protectors(&leader, 0, 0);
    for (Thing* g : guards) EXPECT_EQ(g->state, ST_NONE);
}

TEST_F(PersonOrdersTest, SelectingAGuardMakesItTheLeaderOfItsOldLeaderAndTheOtherGuards) {
    Thing& leader = agent(0, 4000, 4000);
    Thing& a = agent(1, 4300, 4000);
    Thing& b = agent(2, 4000, 4600);
    protect_person(&a, &leader);
    protect_person(&b, &leader);
    // The selection is kept in two places, the player's controlled_agents and the person's squad
    // flag, and select_agent must move both from the old leader to `a`.
    players[0].controlled_agents[0] = leader.index;
    leader.flags |= THING_FLAG_SQUAD_MEMBER;
    select_agent(a.index, 0);
    // EXPECT_EQ takes its arguments by reference, which a packed field cannot be bound to, so the
    // value is copied first.
    const int32_t selected = players[0].controlled_agents[0];  // a packed record's field
    EXPECT_EQ(selected, a.index);
    EXPECT_TRUE(a.flags & THING_FLAG_SQUAD_MEMBER);
    EXPECT_FALSE(leader.flags & THING_FLAG_SQUAD_MEMBER);
    EXPECT_EQ(a.state, ST_NONE);
    EXPECT_EQ(leader.state, ST_PROTECT_PERSON);
    EXPECT_EQ(leader.gotoTI, a.index);
    EXPECT_EQ(b.gotoTI, a.index);
    EXPECT_EQ(b.near_distance, 6);  // leader slot 1, guard slot 2
}

TEST_F(PersonOrdersTest, BoardingJoinsThePassengerChainAndGettingOutLeavesIt) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 5000, 5000, 0, ST_V_PARKED);
    Thing& first = add_person(5100, 5000);
    Thing& second = add_person(5200, 5000);
    EXPECT_EQ(can_board_vehicle(&first, &car), 1);
    enter_vehicle(&first, &car);
    enter_vehicle(&second, &car);
    // The car holds the head of the chain and newcomers go in front: car, second, first.
    EXPECT_EQ(car.vehicle, second.index);
    EXPECT_EQ(second.next_passenger, first.index);
    EXPECT_EQ(second.state, ST_DRIVING_VEHICLE);
    EXPECT_TRUE(second.flags & THING_FLAG_IN_VEHICLE);
    // Linking the head in again would make second.next_passenger point at second itself, an
    // endless loop, and lose first.
    enter_vehicle(&second, &car);  // already aboard: the chain stays as it was
    EXPECT_EQ(second.next_passenger, first.index);
    Thing& stranger = add_person(5200, 5000);
    stranger.effective_group = 7;
    EXPECT_EQ(can_board_vehicle(&stranger, &car), 0);
    exit_vehicle(&second);
    EXPECT_FALSE(second.flags & THING_FLAG_IN_VEHICLE);
    EXPECT_EQ(car.vehicle, first.index);
}

TEST_F(PersonOrdersTest, AMovingVehicleStopsBeforeItsPassengerGetsOut) {
    Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 5000, 5000, 0, ST_NONE);
    Thing& p = add_person(5000, 5000);
    enter_vehicle(&p, &car);
    // The car is set moving only once the passenger is aboard. Getting out then takes two steps:
    // the car is told to stop, and the passenger waits, still flagged as in the vehicle.
    car.state = ST_V_ROUTE;
    exit_vehicle(&p);
    EXPECT_EQ(car.state, ST_V_STOP);
    EXPECT_EQ(p.state, ST_WAIT_TO_EXIT_VEHICLE);
    EXPECT_TRUE(p.flags & THING_FLAG_IN_VEHICLE);
}

TEST_F(PersonOrdersTest, SelfDestructNeedsABodyModAndLeavesABlast) {
    Thing& weak = agent(0, 4000, 4000);
    self_destruct(&weak);
    EXPECT_EQ(simple_things_in_use, 0);
    Thing& strong = agent(1, 6000, 4000);
    strong.mods = 1 << 6;
    self_destruct(&strong);
    ASSERT_EQ(simple_things_in_use, 1);
    const SimpleThing& blast = *simple_thing_at(used_simple_thing_head);
    EXPECT_EQ(blast.type, THING_TYPE_BLAST);
    EXPECT_EQ(blast.radius, -5);
    EXPECT_EQ(blast.frame_timer, 19);
}

// A rider who sends its vehicle onto a station (a chain of kind-21 pieces) sends it to the end
// of the chain nearer to it, wherever on the station the point lies; onto any other face, to
// the point. Either way the vehicle no longer waits on its passenger; face 0 sends it nowhere.
TEST_F(PersonOrdersTest, ARiderSendsItsVehicleOntoAStationToTheNearerEnd) {
    // The pieces stand at x 2000, 3000 and 4000, and the order names 3100. From 1500 the ends are
    // 500 and 2500 away, so the goal is 2000; from 4500 they are 2500 and 500 away, so it is 4000.
    // Another kind of building keeps 3100, and face 0 leaves the goal at 0.
    const struct {
        const char* name;
        int32_t vehicle_x;
        uint8_t kind;
        bool face;
        int32_t goal_x;
    } cases[] = {
        {"from the west", 1500, BUILDING_BRIDGE, true, 2000},
        {"from the east", 4500, BUILDING_BRIDGE, true, 4000},
        {"onto another building", 1500, 1, true, 3100},
        {"no face", 1500, BUILDING_BRIDGE, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Thing* pieces[3];
        for (int32_t k = 0; k < 3; ++k) pieces[k] = &add_building(c.kind, 2000 + 1000 * k, 5000);
        // A negative link is a road node and a positive one the index of a neighbouring piece, so
        // the chain of pieces ends here although the link is not 0.
        set_chain_prev(*pieces[0], -5);  // a road node at the west end
        set_chain_next(*pieces[0], pieces[1]->index);
        set_chain_prev(*pieces[1], pieces[0]->index);
        set_chain_next(*pieces[1], pieces[2]->index);
        set_chain_prev(*pieces[2], pieces[1]->index);
        const uint16_t object = add_object(3000, 5000);
        // The deck belongs to the middle piece, so each end has to be found by following the links
        // from there.
        objects[object].owner = pieces[1]->index;
        const int32_t deck = -add_flat_quad(-500, -80, 500, 80, 0x04);
        Thing& v = add_vehicle(VEHICLE_FLYER, c.vehicle_x, 5000, 0, ST_V_PARKED);
        // Raised beforehand so that the order's clearing of it can be seen; with no face it must
        // stay set.
        v.flags |= kVehicleHeld;
        Thing& rider = agent(0, c.vehicle_x, 5000);
        seat(rider, v);
        order_go_to_face_point(&rider, 3100, 5000, c.face ? deck : 0);
        EXPECT_EQ((v.flags & kVehicleHeld) != 0, !c.face);
        EXPECT_EQ(rider.goal_x, c.goal_x);
        EXPECT_EQ(rider.goal_z, c.face ? 5000 : 0);
    }
}

}  // namespace
