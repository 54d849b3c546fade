// Network games' random weapons and the culling of dead things and old items.
#include <gtest/gtest.h>

#include <set>

#include "shell/random.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/weapon_pickups.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

// These tests run against the real item and thing pools, and the draws are random, so where chance
// decides they check bounds rather than exact numbers.
class WeaponPickupsTest : public EffectWorldTest {
  protected:
    // Walks the negative slots from -1 downwards and counts the records that are typed as items
    // and carry their own slot number in index. A record with the type but another index is left
    // out.
    static int items() {
        int n = 0;
        for (int32_t i = 1; i < kSimpleThingRecords; ++i) {
            const SimpleThing* s = simple_thing_at(-i);
            n += s->type == THING_TYPE_ITEM && s->index == -i;
        }
        return n;
    }
};

// The roll is passed in, so the draw itself involves no chance. Trying each roll from 0 to total -
// 1 gives exactly the set of weapons the tier can hand out.
TEST_F(WeaponPickupsTest, EachTierDrawsOnlyItsOwnWeaponsByWeight) {
    struct Case {
        uint8_t tier;
        uint16_t total;
        std::set<uint8_t> weapons;
    } cases[] = {
        {1, 4, {2, 18}},
        {2, 17, {2, 18, 27, 7, 11}},
        {5, 87, {2, 18, 27, 7, 11, 10, 4, 3, 8, 13, 12, 26, 15, 5}},
        {8, 158, {2, 18, 27, 7, 11, 10, 4, 3, 8, 13, 12, 26, 15, 5, 6, 22, 28, 21, 25, 16, 29, 17}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tier_weight(c.tier), c.total) << int{c.tier};
        std::set<uint8_t> drawn;
        for (uint16_t r = 0; r < c.total; ++r) drawn.insert(weighted_weapon(c.tier, r));
        EXPECT_EQ(drawn, c.weapons) << int{c.tier};
    }
    // These rolls pin the edges between weapons: in tier 1, roll 1 gives weapon 2 and roll 2
    // already gives 18. In tier 8, 157 is the last roll below the total of 158.
    EXPECT_EQ(weighted_weapon(1, 1), 2);
    EXPECT_EQ(weighted_weapon(1, 2), 18);
    EXPECT_EQ(weighted_weapon(8, 157), 17);
    // Tiers 0 and 9 weigh nothing, so there is no valid roll for them.
    EXPECT_EQ(tier_weight(0), 0);
    EXPECT_EQ(tier_weight(9), 0);
}

// Rank does not follow the weapon number: 26 beats 11, while 22 and 5 beat each other in neither
// direction. Such a tie is no upgrade.
TEST_F(WeaponPickupsTest, AnUpgradeNeedsAStrictlyHigherRank) {
    struct Case {
        int32_t a, b, outranks;
    } cases[] = {{26, 11, 1}, {11, 26, 0}, {22, 5, 0}, {5, 22, 0}, {9, 0, 0},
                 {1, 0, 1},   {32, 1, 0},  {1, -1, 0}, {3, 7, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(weapon_outranks(c.a, c.b), c.outranks) << c.a << " " << c.b;
}

// With 0 as second argument each call lays down a new item, and items_on_ground must keep step
// with the records really in the pool.
TEST_F(WeaponPickupsTest, ANewWeaponLiesOnFreeGroundAndAMineIsAnInertPickUp) {
    for (int n = 0; n < 20; ++n) spawn_random_weapon(4, 0);
    EXPECT_EQ(items(), 20);
    EXPECT_EQ(items_on_ground, 20);
    for (int32_t i = 1; i < kSimpleThingRecords; ++i) {
        const SimpleThing* s = simple_thing_at(-i);
        if (s->type != THING_TYPE_ITEM) continue;
        // Positions carry 16 bits below the cell number, so these bounds mean cells 4 to 123.
        EXPECT_GE(s->x, 4 * 65536);
        EXPECT_LT(s->x, 124 * 65536);
        if (s->subtype == 12 || s->subtype == 13) {
            EXPECT_EQ(s->frame_timer, 999);
            EXPECT_EQ(s->radius, 50);
        }
    }
    // Tier 9 has no weight to draw from, and 2 is neither the new-item nor the upgrade argument,
    // so neither call adds an item.
    spawn_random_weapon(9, 0);
    spawn_random_weapon(3, 2);
    EXPECT_EQ(items(), 20);
}

// With 1 as second argument the call changes an item already lying there. It writes value and
// leaves subtype at 1, so the count stays at 30.
TEST_F(WeaponPickupsTest, AnUpgradeChangesTheWeaponGivenButKeepsTheSubtype) {
    for (int n = 0; n < 30; ++n) create_item(100 * 256 + n * 100, 0, 100 * 256, 1004, 1);
    for (int n = 0; n < 40; ++n) spawn_random_weapon(8, 1);
    int upgraded = 0;
    for (int32_t i = 1; i < kSimpleThingRecords; ++i) {
        const SimpleThing* s = simple_thing_at(-i);
        if (s->type != THING_TYPE_ITEM) continue;
        EXPECT_EQ(s->subtype, 1);
        if (s->value != 1) {
            ++upgraded;
            EXPECT_TRUE(weapon_outranks(s->value, 1));
        }
    }
    EXPECT_GT(upgraded, 0);
    EXPECT_EQ(items(), 30);
}

TEST_F(WeaponPickupsTest, OnlyDeadNonAgentsAndSentryGunsAreCulledAndAboutOneInFour) {
    int16_t agent = add_thing(THING_TYPE_PERSON, 4, 10, 10);
    thing_at(agent)->flags |= THING_FLAG_DESTROYED | THING_FLAG_PLAYER_AGENT;
    thing_at(agent)->state = ST_DEAD;
    int16_t living = add_thing(THING_TYPE_PERSON, 4, 11, 10);
    thing_at(living)->flags |= THING_FLAG_DESTROYED;  // destroyed but not yet dead
    int dead = 0;
    for (int n = 0; n < 40; ++n) {
        const int16_t p = add_thing(THING_TYPE_PERSON, 4, 12 + n % 10, 12);
        thing_at(p)->flags |= THING_FLAG_DESTROYED;
        thing_at(p)->state = ST_DEAD;
        ++dead;
    }
    // The sentry gun is flagged destroyed but never set to ST_DEAD, and it must still go.
    const int16_t sentry = add_thing(THING_TYPE_MINE, 48, 30, 30);
    thing_at(sentry)->flags |= THING_FLAG_DESTROYED;
    const uint16_t before = things_in_use;
    EXPECT_EQ(cull_dead_things(1000), 0);
    const int removed = before - things_in_use;
    // There are 41 candidates, the 40 bodies and the sentry gun. At about one in four a pass
    // should take around 10, and the bounds leave room for chance.
    EXPECT_GT(removed, 3);
    EXPECT_LT(removed, 25);
    EXPECT_EQ(thing_at(agent)->type, THING_TYPE_PERSON);
    EXPECT_EQ(thing_at(living)->type, THING_TYPE_PERSON);
    // Repeated passes wear down whatever chance spared, until just the 40 bodies and the sentry
    // gun are missing from the count.
    for (int n = 0; n < 30; ++n) cull_dead_things(1000);
    EXPECT_EQ(things_in_use, before - dead - 1);
    EXPECT_EQ(cull_dead_things(1), 0);
}

TEST_F(WeaponPickupsTest, ItemsGoOnceOldEnoughAndMedikitsHalfTheTime) {
    items_on_ground = 0;
    for (int n = 0; n < 151; ++n) {
        const int16_t s = create_item(50 * 256 + n * 100, 0, 60 * 256, 1004, n < 40 ? 27 : 3);
        simple_thing_at(s)->age = static_cast<uint16_t>(n % 2 == 0 ? 449 : 448);
    }
    EXPECT_EQ(items_on_ground, 151);
    EXPECT_EQ(cull_dropped_items(500), 0);
    int old_medikits = 0, young = 0;
    for (int32_t i = 1; i < kSimpleThingRecords; ++i) {
        const SimpleThing* s = simple_thing_at(-i);
        if (s->type != THING_TYPE_ITEM) continue;
        if (s->age == 448) {
            ++young;
            continue;
        }
        EXPECT_EQ(s->subtype, 27) << "an item of the minimum age always goes";
        ++old_medikits;
    }
    // n runs from 0 to 150, so 76 even items have age 449 and 75 odd ones 448. Of the 76, 20 are
    // medikits and the other 56 must all be gone.
    EXPECT_EQ(young, 75);
    EXPECT_GT(old_medikits, 2);  // 20 medikits of age 449, each kept half the time
    EXPECT_LT(old_medikits, 18);
    EXPECT_EQ(items_on_ground, 75 + old_medikits);
}

TEST_F(WeaponPickupsTest, ACullStopsAtItsCount) {
    for (int n = 0; n < 10; ++n) {
        const int16_t s = create_item(50 * 256 + n * 100, 0, 60 * 256, 1004, 3);
        simple_thing_at(s)->age = 1000;
    }
    // A result of 1 says the limit was used up. The calls above, whose limits were not reached,
    // return 0.
    EXPECT_EQ(cull_dropped_items(4), 1);
    EXPECT_EQ(items(), 6);
    EXPECT_EQ(items_on_ground, 6);
}

}  // namespace
