/*
 * Exercises weapon effects in a small world: blasts that take health by distance, light mines or
 * wreck guns, and shots that are traced to the thing they strike. The blast tests place things,
 * call apply_blast and read back health, flags or mine timers. The shot tests use find_hit_thing
 * for a single position and trace_shot for a whole line, which also writes back where the line
 * ended and why. Tests that loop over cases unlink and free their people after each case, so that
 * earlier victims cannot be found by later ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/blast.h"
#include "sim/blast_traces.h"
#include "sim/damage.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/weapon_table.h"
#include "tests/sim/effect_turns.h"
#include "tests/sim/weapon_world_fixture.h"

namespace {

using BlastAndHitsTest = WeaponWorldTest;

// 16000 is 62 * 256 + 128, the middle of cell 62 on both axes, in map units.
constexpr int32_t kX = 16000, kZ = 16000;

TEST_F(BlastAndHitsTest, ABlastHurtsPeopleLessWithDistanceAndNotBeyondItsRadius) {
    struct Case {
        int32_t distance;  // map units east of the blast
        int16_t loss;      // power / (d >> 7)^2, the whole power right under it
    };
    // At 300 units, 300 >> 7 is 2 and 5000 / 4 gives 1250; at 1000 it is 7 and 5000 / 49 gives
    // 102. A shift result of 0, as at distance 0, takes the whole power instead of dividing by
    // zero. Distance 1024 would still yield 78 by the formula, so the 0 there shows that the
    // radius itself is excluded.
    const Case cases[] = {{0, 5000},   {200, 5000}, {300, 1250}, {600, 312},
                          {1000, 102}, {1023, 102}, {1024, 0},   {1500, 0}};
    for (const Case& c : cases) {
        Thing& p = add_person_at(kX + c.distance, kZ, 2);
        // Far more than the largest loss of 5000, so the person survives and the loss can be read
        // off exactly.
        p.health = 30000;
        apply_blast(kX, 0, kZ, 1024, 5000, 0);
        EXPECT_EQ(p.health, 30000 - c.loss) << c.distance;
        // Unlinking comes before freeing, because the cell's list is threaded through the record
        // itself.
        unlink_thing_from_mapwho(&p);
        free_thing(p.index);
    }
}

TEST_F(BlastAndHitsTest, ANegativeRadiusOnlyLightsTheMinesWithinReach) {
    Thing& p = add_person_at(kX + 10, kZ, 2);
    // Inert and running mines differ in their timers: lighting an inert one sets it to 140, while
    // one already at 300 keeps its count and just gains the flag.
    const int16_t inert = add_mine(WEAPON_EXPLOSIVE_MINE, kX + 20, kZ, kInertMine, 0, 0);
    const int16_t live = add_mine(WEAPON_ELECTRIC_MINE, kX, kZ + 30, 300, 0, 0);
    const int16_t far = add_mine(WEAPON_EXPLOSIVE_MINE, kX + 600, kZ, kInertMine, 0, 0);
    // Radius -50 reaches the mines 20 and 30 units away but not the one at 600. The person 10
    // units away keeps the full 1000 health.
    apply_blast(kX, 0, kZ, -50, 1, 0);
    EXPECT_EQ(p.health, 1000);
    EXPECT_TRUE(simple_thing_at(inert)->flags & kMineFuseLit);
    EXPECT_EQ(projectile_fields::mine_timer(*simple_thing_at(inert)), 140);
    EXPECT_TRUE(simple_thing_at(live)->flags & kMineFuseLit);
    EXPECT_EQ(projectile_fields::mine_timer(*simple_thing_at(live)), 300);
    EXPECT_FALSE(simple_thing_at(far)->flags & kMineFuseLit);
    EXPECT_EQ(projectile_fields::mine_timer(*simple_thing_at(far)), kInertMine);
}

TEST_F(BlastAndHitsTest, ABlastNeverReachesTheFirstRowOrColumnOfCells) {
    Thing& edge = add_person_at(200, 600, 2);
    Thing& inside = add_person_at(300, 600, 2);
    apply_blast(300, 0, 600, 100, 5000, 0);
    EXPECT_EQ(edge.health, 1000) << "column 0 is skipped";
    EXPECT_LT(inside.health, 1000);
}

TEST_F(BlastAndHitsTest, ASentryGunLosesTheWholePowerWhereverItStandsInTheRadius) {
    const int16_t g = add_thing(THING_TYPE_MINE, kSentryGunKind, kX >> 8, kZ >> 8);
    Thing& gun = *thing_at(g);
    gun.health = 6000;
    // At distance 400 a person would lose 5000 / 9, or 555; the gun drops by the full 5000, from
    // 6000 to 1000. The second blast then exceeds what is left and destroys it.
    apply_blast(kX + 400, 0, kZ, 1024, 5000, 0);
    EXPECT_EQ(gun.health, 1000);
    apply_blast(kX + 900, 0, kZ, 1024, 5000, 0);
    EXPECT_EQ(gun.state, ST_DEAD);
    EXPECT_TRUE(gun.flags & THING_FLAG_DESTROYED);
}

TEST_F(BlastAndHitsTest, ABulletBreaksTheSceneryItStrikes) {
    Thing& shooter = add_person_at(kX, kZ, 1);
    const int16_t lamp = add_scenery(1004, (kX + 600) >> 8, kZ >> 8);
    SimpleThing& s = *simple_thing_at(lamp);
    s.strength = 40;
    s.y = 10 << 8;
    // Thing positions carry 8 fraction bits, hence the shift to map units. The line ends 300 units
    // past the lamp so that it passes through it.
    int32_t ex = (s.x >> 8) + 300, ey = 10, ez = s.z >> 8;
    ShotStop stop = SHOT_STOP_NONE;
    const int32_t hit = trace_shot(kX + 128, 10, s.z >> 8, ex, ey, ez, 50, shooter.index, stop);
    ASSERT_EQ(hit_simple_thing(hit), lamp);
    EXPECT_EQ(damage_thing(lamp, 50, 0, 0, 0, shooter.index, 1), kSceneryHit);
    EXPECT_NE(s.anim_base, 1004) << "the lamp is wrecked";
    EXPECT_EQ(check_effect_invariants(), "");
}

TEST_F(BlastAndHitsTest, HitsAreFoundColumnByColumnAndSkippedInThatOrder) {
    const int32_t cx = 40 * 256 + 128, cz = 40 * 256 + 128;
    Thing& a = add_person_at(cx - 256, cz + 256, 2);
    Thing& b = add_person_at(cx, cz - 256, 2);
    Thing& c = add_person_at(cx + 256, cz, 2);
    Thing& d = add_person_at(cx, cz, 2);
    // Columns run from west to east and, within one, rows from north to south: a at cx - 256, then
    // b before d in the middle column, then c. The order of creation was a, b, c, d, so it plays
    // no part. Skipping all four leaves 0, meaning no hit.
    const int16_t expected[] = {a.index, b.index, d.index, c.index, 0};
    for (int32_t skip = 0; skip < 5; ++skip)
        EXPECT_EQ(find_hit_thing(cx << 8, 0, cz << 8, 400, 0, false, skip), expected[skip]) << skip;
}

TEST_F(BlastAndHitsTest, TheHitTestPassesAlliesTheShootersOwnGroupAndThingsOutOfItsWindow) {
    struct Case {
        const char* what;
        uint8_t shooter_group;  // 0xFF: no shooter
        uint8_t victim_group;
        uint32_t truce;         // the shooter group's truce mask
        int32_t victim_height;  // map units
        uint16_t victim_state;
        bool struck;
    };
    // Group numbers are compared as bits of the truce mask, so 1u << 2 shields group 2. The
    // heights 24 and 25 stand on either side of the vertical limit for a shot at height 0.
    const Case cases[] = {
        {"an enemy", 1, 2, 0, 0, 0, true},
        {"the shooter's own group", 1, 1, 0, 0, 0, false},
        {"a group at truce", 1, 2, 1u << 2, 0, 0, false},
        {"a person too high", 1, 2, 0, 25, 0, false},
        {"a person just within the window", 1, 2, 0, 24, 0, true},
        {"a dead person", 1, 2, 0, 0, ST_DEAD, false},
        {"a burning person", 1, 2, 0, 0, ST_PERSON_BURNING, false},
        {"anybody, with no shooter", 0xFF, 2, 0, 0, 0, true},
        {"group 99, with no shooter", 0xFF, 99, 0, 0, 0, false},
        {"its own group, for a shooter of group 100", 100, 100, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Clears truces left by the previous case, which would otherwise shield later victims.
        std::memset(groups, 0, sizeof groups);
        int32_t shooter = 0;
        if (c.shooter_group != 0xFF) {
            Thing& s = add_person_at(kX - 2000, kZ, c.shooter_group);
            if (c.shooter_group < 32) groups[c.shooter_group].truce_groups = c.truce;
            shooter = s.index;
        }
        Thing& v = add_person_at(kX, kZ, c.victim_group);
        v.y = c.victim_height << 8;
        v.state = c.victim_state;
        const int32_t hit = find_hit_thing(kX << 8, 0, kZ << 8, 50, shooter, false, 0);
        EXPECT_EQ(hit == v.index, c.struck) << c.what;
        unlink_thing_from_mapwho(&v);
        free_thing(v.index);
        if (shooter != 0) {
            unlink_thing_from_mapwho(thing_at(shooter));
            free_thing(shooter);
        }
    }
}

TEST_F(BlastAndHitsTest, AShotStopsAtTheFirstPersonOnItsLine) {
    Thing& shooter = add_person_at(kX, kZ, 1);
    Thing& near = add_person_at(kX + 500, kZ, 2);
    add_person_at(kX + 900, kZ, 2);
    // The end point is passed by reference: after a hit it holds the place where the line stopped,
    // short of kX + 600 here, and not the requested kX + 1200.
    int32_t ex = kX + 1200, ey = 10, ez = kZ;
    ShotStop stop = SHOT_STOP_NONE;
    EXPECT_EQ(trace_shot(kX + 128, 20, kZ, ex, ey, ez, 50, shooter.index, stop), near.index);
    EXPECT_EQ(stop, SHOT_STOP_THING);
    EXPECT_LT(ex, kX + 600);
    int32_t fx = kX, fy = 20, fz = kZ - 1500;
    EXPECT_EQ(trace_shot(kX, 20, kZ - 1000, fx, fy, fz, 50, shooter.index, stop), 0);
    EXPECT_EQ(fx, kX) << "a trace that meets nothing ends at its end point";
    EXPECT_EQ(fz, kZ - 1500);
}

}  // namespace
