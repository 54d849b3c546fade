// Items, carried weapons and mines on a small world: what may be carried, picking up, dropping
// and planting.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/person_items.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

constexpr int32_t kRow12 = 0, kRow13 = 1;  // rows of weapon_counts

class PersonItemsTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        std::memset(players, 0, sizeof players);
        game_speed = 48;
    }
    void TearDown() override {
        std::memset(players, 0, sizeof players);
        VehicleTest::TearDown();
    }
    // The flag makes the person an agent, and slot 0 of player 0 ties it to weapon_counts[row][0].
    // Each call takes the slot over, so it names the last agent made.
    Thing& agent(int32_t x, int32_t z) {
        Thing& a = add_person(x, z, 1);
        a.flags |= THING_FLAG_PLAYER_AGENT;
        players[0].agents[0] = a.index;
        return a;
    }
    // Frame-timer runs out every turn; the animation has no frames in this world, so the
    // state ends on the turn of the take or drop.
    void run(Thing& p, void (*turn)(Thing*), int32_t turns) {
        for (int32_t i = 0; i < turns; ++i) {
            p.frame_timer = 0;
            turn(&p);
        }
    }
};

// Weapon numbers start at 1 and weapon w sits in bit w - 1: bits({1, 3}) is 1 + 4 = 5. A weapon 0
// must not be passed, since the shift would be by -1.
uint32_t bits(std::initializer_list<int> weapons) {
    uint32_t mask = 0;
    for (int w : weapons) mask |= 1u << (w - 1);
    return mask;
}

// `count12` is stored as the count for weapon 12 in every case, even where 12 is not carried, and
// `refused` is compared as a truth value only.
struct CarryCase {
    const char* what;
    bool agent;
    uint32_t carried;
    int32_t count12;
    int32_t weapon;
    int32_t refused;
};

TEST_F(PersonItemsTest, WhatAPersonMayCarry) {
    // An agent meets two limits here: six kinds, with 23 left out, and four of a stackable mine.
    // Six kinds and a new one fail. When 12 is among the six, a third 12 adds no kind and 2 is
    // below four, so it passes; with four of it already carried, a fifth fails.
    const CarryCase cases[] = {
        {"nothing", false, 0, 0, 0, 0},
        {"a second of a kind, not an agent", false, bits({3}), 0, 3, 1},
        {"a new kind, not an agent", false, bits({3}), 0, 4, 0},
        {"a sixth kind", true, bits({1, 2, 3, 4, 5}), 0, 7, 0},
        {"a seventh kind", true, bits({1, 2, 3, 4, 5, 7}), 0, 8, 1},
        {"the shield does not count", true, bits({1, 2, 3, 4, 5, 23}), 0, 7, 0},
        {"a third mine with six kinds", true, bits({1, 2, 3, 4, 5, 12}), 2, 12, 0},
        {"a fifth mine", true, bits({12}), 4, 12, 1},
        {"a new stackable with six kinds", true, bits({1, 2, 3, 4, 5, 7}), 0, 12, 1},
        {"a weapon again", true, bits({3}), 0, 3, 1},
        {"no row of the table", true, 0, 0, 200, 1},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.what);
        Thing& p = c.agent ? agent(4000, 4000) : add_person(4000, 4000);
        p.weapons = c.carried;
        players[0].weapon_counts[kRow12][0] = static_cast<uint8_t>(c.count12);
        EXPECT_EQ(cannot_carry(&p, c.weapon) != 0, c.refused != 0);
    }
}

TEST_F(PersonItemsTest, AnAgentWithFourOfAMineIsRefusedAFifth) {
    Thing& p = agent(4000, 4000);
    p.weapons = bits({13});
    players[0].weapon_counts[kRow13][0] = 4;
    const int16_t item = create_item(4010, 0, 4000, 0, 13);
    start_pick_up_item(&p, item);
    EXPECT_EQ(p.state, ST_NONE);
    // Same person and item, one mine fewer: 3 carried leaves room for a fourth, so the count alone
    // caused the refusal above.
    players[0].weapon_counts[kRow13][0] = 3;
    start_pick_up_item(&p, item);
    EXPECT_EQ(p.state, ST_PICKUP_ITEM);
}

TEST_F(PersonItemsTest, ThePickUpTakesTheItemOnTheFourthFrameChange) {
    Thing& p = agent(4000, 4000);
    const int16_t item = create_item(4010, 0, 4000, 0, 3);
    EXPECT_EQ(items_on_ground, 1);
    start_pick_up_item(&p, item);
    ASSERT_EQ(p.state, ST_PICKUP_ITEM);
    EXPECT_TRUE(p.flags & THING_FLAG_ACTION);
    // Each turn is a forced frame change. After three the person must still hold nothing; the
    // fourth gives the weapon, frees the item, lowers the ground count and ends the state
    // together.
    run(p, pick_up_turn, 3);
    EXPECT_EQ(p.weapons, 0u);
    run(p, pick_up_turn, 1);
    EXPECT_EQ(p.weapons, bits({3}));
    EXPECT_EQ(simple_thing_at(item)->type, THING_TYPE_NONE);  // freed
    EXPECT_EQ(items_on_ground, 0);
    EXPECT_EQ(p.state, ST_NONE);
    EXPECT_FALSE(p.flags & THING_FLAG_ACTION);
    EXPECT_EQ(players[0].agent_weapon_bytes[0], 3);  // the panel shows the new weapon
}

TEST_F(PersonItemsTest, TheCountOfItemsOnTheGroundNeverWrapsBelowZero) {
    Thing& p = agent(4000, 4000);
    const int16_t item = create_item(4010, 0, 4000, 0, 3);
    items_on_ground = 0;  // as after a level start that counted the items afresh
    start_pick_up_item(&p, item);
    run(p, pick_up_turn, 4);
    // The item was there to take though the count said 0, so the take must leave the count alone
    // instead of lowering it.
    EXPECT_EQ(items_on_ground, 0);
}

TEST_F(PersonItemsTest, ADroppedMineLiesWithALongFuseAndAPlantedOneNamesItsPlanter) {
    Thing& p = agent(4000, 4000);
    // Two mines share one mask bit: the first drop brings the count to 1 and keeps the bit, the
    // second uses up the last mine and must clear both the bit and the hand.
    players[0].weapon_counts[kRow13][0] = 2;
    p.weapons = bits({13});
    p.current_weapon = 13;
    start_drop_weapon(&p, 0);
    ASSERT_EQ(p.state, ST_DROP_ITEM);
    run(p, drop_turn, 4);
    ASSERT_EQ(simple_things_in_use, 1);
    const SimpleThing& dropped = *simple_thing_at(used_simple_thing_head);
    EXPECT_EQ(dropped.value, 13);
    EXPECT_EQ(dropped.frame_period, 999);
    EXPECT_EQ(dropped.source, 0);
    EXPECT_EQ(players[0].weapon_counts[kRow13][0], 1);
    EXPECT_EQ(p.weapons, bits({13}));  // one still carried

    // The call that follows is the same as for the first drop, with 0 again standing for the
    // weapon in hand. This flag makes it a planting, with a shorter frame period and the planter's
    // index as source instead of 0.
    p.flags2 |= THING_FLAG2_PLANTING;
    start_drop_weapon(&p, 0);
    run(p, drop_turn, 4);
    ASSERT_EQ(simple_things_in_use, 2);
    const SimpleThing& planted = *simple_thing_at(used_simple_thing_head);
    EXPECT_EQ(planted.frame_period, 140);
    EXPECT_EQ(planted.source, p.index);
    EXPECT_EQ(planted.age, 7);
    EXPECT_EQ(p.weapons, 0u);
    EXPECT_EQ(p.current_weapon, 0);
}

TEST_F(PersonItemsTest, NothingIsDroppedThatIsNotCarried) {
    Thing& p = agent(4000, 4000);
    p.weapons = bits({2});
    start_drop_weapon(&p, 0);  // nothing in hand
    EXPECT_EQ(p.state, ST_NONE);
    start_drop_weapon(&p, 5);  // not carried
    EXPECT_EQ(p.state, ST_NONE);
    start_drop_weapon(&p, 40);  // no such weapon
    EXPECT_EQ(p.state, ST_NONE);
    EXPECT_EQ(simple_things_in_use, 0);
}

TEST_F(PersonItemsTest, AnAgentThatCannotCarryAnItemSendsItsNearestAbleGuard) {
    Thing& leader = agent(4000, 4000);
    // Weapon 8 would be the leader's seventh kind, so it cannot take the item itself. Both guards
    // could, and `near` is closer to the leader and the item alike.
    leader.weapons = bits({1, 2, 3, 4, 5, 7});
    Thing& near = add_person(4400, 4000, 1);
    Thing& far = add_person(6000, 4000, 1);
    for (Thing* g : {&near, &far}) {
        g->flags |= THING_FLAG_PLAYER_AGENT;
        g->state = ST_PROTECT_PERSON;
        g->gotoTI = g->leader = leader.index;
    }
    near.comcur = 1;
    far.comcur = 2;
    players[0].agents[1] = near.index;
    players[0].agents[2] = far.index;
    const int16_t item = create_item(4100, 0, 4100, 0, 8);
    order_get_item(&leader, item, 0);
    EXPECT_EQ(leader.state, ST_NONE);
    EXPECT_EQ(near.state, ST_GET_ITEM);
    // gotoTI held the leader's index while guarding and now holds the item's.
    EXPECT_EQ(near.gotoTI, item);
    EXPECT_TRUE(near.flags2 & THING_FLAG2_RESUME_PROTECT);
    EXPECT_EQ(far.state, ST_PROTECT_PERSON);
}

TEST_F(PersonItemsTest, BadItemNumbersFromAnOrderAreRefused) {
    Thing& p = agent(4000, 4000);
    // No item is made in this test, so none of these numbers names one. The person is reused, so
    // an order accepted for one number would show in its state.
    for (int32_t item : {0, 5, -1, -1499, -1500, -20000, 32767}) {
        SCOPED_TRACE(item);
        start_pick_up_item(&p, item);
        order_get_item(&p, item, 0);
        order_run_get_item(&p, item, 0);
        EXPECT_EQ(p.state, ST_NONE);
    }
}

}  // namespace
