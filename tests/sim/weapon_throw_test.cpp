/*
 * Follows thrown weapons from the hand to the ground. Firing puts one thrown Thing in the pool,
 * and repeated update_thrown_object calls carry it until it is replaced by a blast, a gas cloud or
 * a splash among the simple things. The tests step that object directly instead of running whole
 * world turns. Tests that loop over cases share one world, so each pass has to unlink and free its
 * thrower and its landing, or the next pass would count two. The flight planner is also checked on
 * its own, by replaying its path with the same arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_table.h"
#include "sim/weapon_throw.h"
#include "tests/sim/effect_turns.h"
#include "tests/sim/weapon_world_fixture.h"

namespace {

using WeaponThrowTest = WeaponWorldTest;
namespace pf = projectile_fields;

constexpr int32_t kThrowerX = 16000, kThrowerZ = 16000;

// Follows the used list through next. Index 0 ends the list, so record 0 is never returned.
std::vector<int16_t> things_of(uint8_t type) {
    std::vector<int16_t> found;
    for (int16_t i = used_thing_head; i != 0; i = thing_at(i)->next)
        if (thing_at(i)->type == type) found.push_back(i);
    return found;
}

// Weapon n owns bit n - 1 of weapons, so weapon must be at least 1. Facing 2 looks along +x, which
// does not bind the throw: a target behind the thrower is hit as well.
Thing& thrower_with(Thing& p, uint8_t weapon) {
    p.current_weapon = weapon;
    p.weapons |= 1u << (weapon - 1);
    p.weapon_energy = 1000;
    p.facing = 2;
    return p;
}

// The person throws at a held point (map units on the ground).
void throw_at_point(Thing& p, int32_t x, int32_t z) {
    // With this flag set, vx, vy and vz are read as the aimed point. Firing clears the flag, so it
    // has to be set again for each throw.
    p.flags |= THING_FLAG_SAP;
    p.vx = x, p.vy = 0, p.vz = z;
    fire_weapon(&p);
}

// The object flies its turns until it has gone; false when it is still up after `turns`.
bool fly(int16_t thrown, int32_t turns) {
    // The type is tested before each update because a landed object's record is no longer a thrown
    // one and must not be stepped again. The test after the loop catches a landing on the very
    // last turn.
    for (int32_t n = 0; n < turns; ++n) {
        Thing* t = thing_at(thrown);
        if (t->type != THING_TYPE_THROWN) return true;
        update_thrown_object(t);
    }
    return thing_at(thrown)->type != THING_TYPE_THROWN;
}

// lands_as is the subtype the object carries in flight, and a gas cloud keeps it after landing.
// landed_type is the type to look for among the simple things.
struct ThrowCase {
    uint8_t weapon;
    uint8_t lands_as;
    uint8_t landed_type;
    uint16_t picture;  // the fixture's animation n starts at frame n
};

TEST_F(WeaponThrowTest, EachThrownWeaponFliesToThePointAndBecomesItsLandingByTheThrower) {
    const ThrowCase cases[] = {
        {WEAPON_NUCLEAR_GRENADE, 3, THING_TYPE_BLAST, 1088},
        {WEAPON_CRAZY_GAS, 4, THING_TYPE_GAS_CLOUD, 1089},
        {WEAPON_KNOCKOUT_GAS, 5, THING_TYPE_GAS_CLOUD, 1088},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.weapon));
        Thing& p = thrower_with(add_person_at(kThrowerX, kThrowerZ, 1), c.weapon);
        const int32_t ax = kThrowerX + 700, az = kThrowerZ - 333;
        throw_at_point(p, ax, az);
        const std::vector<int16_t> thrown = things_of(THING_TYPE_THROWN);
        ASSERT_EQ(thrown.size(), 1u) << "something leaves the hand";
        Thing& t = *thing_at(thrown[0]);
        EXPECT_EQ(t.subtype, c.lands_as);
        EXPECT_EQ(pf::owner_of(t), p.index);
        EXPECT_EQ(t.frame, c.picture) << "looks as the weapon lying on the ground";
        EXPECT_NE(t.frame_timer, 0) << "in the air";
        // Shifting by 16 leaves whole cells, so the object may start at most one cell away from
        // the thrower along x.
        EXPECT_LT(std::abs((t.x >> 16) - (p.x >> 16)), 2) << "starts at the hand";
        EXPECT_FALSE(p.flags & THING_FLAG_SAP) << "the held point is used up";
        int32_t highest = t.y;
        for (int32_t n = 0; n < 5; ++n) {
            update_thrown_object(&t);
            highest = std::max(highest, t.y);
        }
        // Heights have 8 bits below the map unit, so 5120 is 20 units and the arc must climb above
        // that.
        EXPECT_GT(highest, p.y + 5120) << "it flies up before it falls";
        ASSERT_TRUE(fly(thrown[0], 40));
        const std::vector<int16_t> landed = simple_things_of(c.landed_type);
        ASSERT_EQ(landed.size(), 1u);
        const SimpleThing& l = *simple_thing_at(landed[0]);
        // The shift drops the fraction, so the landing must match the aim to the map unit: x 16700
        // and z 15667.
        EXPECT_EQ(l.x >> 8, ax);
        EXPECT_EQ(l.z >> 8, az);
        EXPECT_EQ(l.source, p.index);
        if (c.landed_type == THING_TYPE_GAS_CLOUD) {
            EXPECT_EQ(l.subtype, c.lands_as);
        }
        // The next weapon starts from an empty world.
        for (int16_t s : landed) {
            // Landing and thrower both leave the map's lists before their records are freed, so no
            // cell is left naming a record that can be handed out again.
            unlink_from_mapwho(s);
            free_simple_thing(s);
        }
        unlink_thing_from_mapwho(&p);
        free_thing(p.index);
    }
}

// The aim is 5120 units along x and 2560 along z, well past both reaches of 1530 and 3060. The
// throw must be shortened along its own line instead of being refused.
TEST_F(WeaponThrowTest, AThrowBeyondTheReachComesDownAtTheReachWhichTheArmsLevelLengthens) {
    struct {
        uint16_t arms_level;
        int32_t reach;
    } const cases[] = {{0, 6 * 3 * 85}, {3, 6 * 6 * 85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arms_level);
        Thing& p = thrower_with(add_person_at(kThrowerX, kThrowerZ, 1), WEAPON_NUCLEAR_GRENADE);
        // The arms level sits in mods from bit 3 upwards, so level 3 is stored as 24.
        p.mods = static_cast<uint16_t>(c.arms_level << 3);
        ASSERT_EQ(get_weapon_range(&p), c.reach);
        throw_at_point(p, kThrowerX + 20 * 256, kThrowerZ + 10 * 256);
        const std::vector<int16_t> thrown = things_of(THING_TYPE_THROWN);
        ASSERT_EQ(thrown.size(), 1u);
        ASSERT_TRUE(fly(thrown[0], 40));
        const std::vector<int16_t> blasts = simple_things_of(THING_TYPE_BLAST);
        ASSERT_EQ(blasts.size(), 1u);
        const SimpleThing& b = *simple_thing_at(blasts[0]);
        const int32_t dx = (b.x >> 8) - kThrowerX, dz = (b.z >> 8) - kThrowerZ;
        EXPECT_NEAR(octagonal_distance(std::abs(dx), std::abs(dz)), c.reach, 4);
        // The aim runs two units along x for each one along z. Shortening must keep that ratio,
        // give or take rounding.
        EXPECT_NEAR(dz * 2, dx, 8) << "along the line aimed";
        unlink_from_mapwho(blasts[0]);
        free_simple_thing(blasts[0]);
        unlink_thing_from_mapwho(&p);
        free_thing(p.index);
    }
}

// Without the held-point flag the aim comes from PTARG. The target is 900 units away along x and
// 450 along z, inside the unaided reach of 1530, so the landing must equal its position down to
// the fraction bits.
TEST_F(WeaponThrowTest, AGrenadeThrownAtATargetComesDownWhereTheTargetStands) {
    Thing& p = thrower_with(add_person_at(kThrowerX, kThrowerZ, 1), WEAPON_NUCLEAR_GRENADE);
    const Thing& target = add_person_at(kThrowerX - 900, kThrowerZ + 450, 2);
    p.PTARG = static_cast<uint32_t>(target.index);
    fire_weapon(&p);
    const std::vector<int16_t> thrown = things_of(THING_TYPE_THROWN);
    ASSERT_EQ(thrown.size(), 1u);
    ASSERT_TRUE(fly(thrown[0], 40));
    const std::vector<int16_t> blasts = simple_things_of(THING_TYPE_BLAST);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(simple_thing_at(blasts[0])->x, target.x);
    EXPECT_EQ(simple_thing_at(blasts[0])->z, target.z);
}

TEST_F(WeaponThrowTest, AGasCanisterThrownIntoWaterOnlySplashes) {
    make_water(32, 0);
    const uint16_t water = add_texture(32, 0);
    // The pool covers cells 64 to 67 by 60 to 65. The thrower stands on dry ground in cell 62, and
    // the aim is the middle of cell (65, 62), with water on all sides of it.
    for (int32_t cx = 64; cx < 68; ++cx)
        for (int32_t cz = 60; cz < 66; ++cz) map_cell(cx, cz).texture = water;
    Thing& p = thrower_with(add_person_at(kThrowerX, kThrowerZ, 1), WEAPON_CRAZY_GAS);
    throw_at_point(p, 65 * 256 + 128, 62 * 256 + 128);
    const std::vector<int16_t> thrown = things_of(THING_TYPE_THROWN);
    ASSERT_EQ(thrown.size(), 1u);
    ASSERT_TRUE(fly(thrown[0], 40));
    EXPECT_TRUE(simple_things_of(THING_TYPE_GAS_CLOUD).empty());
    EXPECT_TRUE(simple_things_of(THING_TYPE_BLAST).empty());
    const std::vector<int16_t> splashes = simple_things_of(THING_TYPE_EFFECT_SPRITE);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(simple_thing_at(splashes[0])->x >> 16, 65);
    EXPECT_EQ(simple_thing_at(splashes[0])->z >> 16, 62);
}

TEST_F(WeaponThrowTest, AThrowAimedOffTheMapComesDownOnItsEdge) {
    Thing& p = thrower_with(add_person_at(200, kThrowerZ, 1), WEAPON_KNOCKOUT_GAS);
    p.facing = 6;
    // The aimed point lies 600 units beyond the map's edge, and the throw of 800 units is within
    // reach, so it is the edge and not the range that shortens it. The cloud must land within the
    // first 4 map units.
    throw_at_point(p, -600, kThrowerZ);
    const std::vector<int16_t> thrown = things_of(THING_TYPE_THROWN);
    ASSERT_EQ(thrown.size(), 1u);
    ASSERT_TRUE(fly(thrown[0], 40));
    const std::vector<int16_t> clouds = simple_things_of(THING_TYPE_GAS_CLOUD);
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_GE(simple_thing_at(clouds[0])->x, 0);
    EXPECT_LT(simple_thing_at(clouds[0])->x >> 8, 4);
}

TEST_F(WeaponThrowTest, LongerThrowsStayLongerInTheAirAndEveryPlanLandsOnItsPoint) {
    EXPECT_LT(throw_flight_turns(0), throw_flight_turns(1500));
    // This cap is why the other tests can give a throw 40 turns and expect it to be down.
    EXPECT_LE(throw_flight_turns(100000), 30);
    const int32_t lengths[] = {0, 1, 255, 1530, 5100};
    for (int32_t length : lengths) {
        SCOPED_TRACE(length);
        // The odd fractions 77 and -91 put the hand off the map-unit grid, so the plan has to
        // absorb them and still land exactly.
        const int32_t hx = kThrowerX * 256 + 77, hy = 5120, hz = kThrowerZ * 256 - 91;
        const ThrowPath path = plan_throw(hx, hy, hz, kThrowerX + length, kThrowerZ - length / 3);
        int32_t x = path.x, y = path.y, z = path.z, vy = path.vy;
        for (int32_t n = 0; n < path.turns; ++n) {
            EXPECT_GE(y >> 8, 0) << "above the ground before turn " << n;
            // The position moves with the old velocity before gravity is taken off. Swapping the
            // two would lower each step by kThrownGravity and bring the object down too early.
            x += path.vx * 256, y += vy, z += path.vz * 256;
            vy -= kThrownGravity;
        }
        EXPECT_EQ(x >> 8, kThrowerX + length);
        EXPECT_EQ(z >> 8, kThrowerZ - length / 3);
        EXPECT_LT(y >> 8, 0) << "under the flat ground on the last turn";
        EXPECT_GE(y >> 8, -2) << "and only just";
        // Horizontal speed is a whole number of map units per turn, so the plan shifts the
        // starting point to make the sum come out. Rounding the speed costs up to half a unit,
        // 128, per turn, and one more unit is allowed on top.
        EXPECT_LE(std::abs(path.x - hx), path.turns * 128 + 256) << "leaves from the hand";
    }
}

TEST_F(WeaponThrowTest, OnlyTheThrownWeaponsThrow) {
    for (uint8_t w = 0; w <= 30; ++w) {
        const bool thrown =
            w == WEAPON_NUCLEAR_GRENADE || w == WEAPON_CRAZY_GAS || w == WEAPON_KNOCKOUT_GAS;
        // A landing kind of 0 means the weapon is not thrown. The loop includes 0, which is no
        // weapon.
        EXPECT_EQ(thrown_landing_kind(w) != 0, thrown) << static_cast<int>(w);
    }
    Thing& p = thrower_with(add_person_at(kThrowerX, kThrowerZ, 1), WEAPON_UZI);
    EXPECT_EQ(throw_weapon(&p), 0);
    EXPECT_TRUE(things_of(THING_TYPE_THROWN).empty());
}

}  // namespace
