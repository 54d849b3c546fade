/*
 * Strikes people, vehicles, buildings, scenery and wires and checks what each hit takes away, what
 * it answers and what it sets off. Most tests place a thing, set its health or strength, call
 * damage_thing and read the record back; the wire tests go through razor_wire_strike instead. The
 * answer depends on the victim: 0 for a person who is hurt, the health lost for a vehicle, and
 * fixed codes for scenery and for ignored hits. Truces and enmities are kept in the shared groups
 * table, and the wire tests also depend on game_turn, which must be set before the strike.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/building_collapse.h"
#include "sim/damage.h"
#include "sim/vehicle_fields.h"
#include "tests/sim/weapon_world_fixture.h"

namespace {

using DamageTest = WeaponWorldTest;

// Whole map units, as add_person_at takes them; the x and z of a Thing are 256 times finer, hence
// the shifts by 8 in the wire tests.
constexpr int32_t kX = 16000, kZ = 16000;

TEST_F(DamageTest, APersonLosesHealthByTheShieldTheSkinAndTheKindOfHit) {
    struct Case {
        const char* what;
        bool shield_on;
        int16_t shield;
        uint8_t skin;
        uint8_t kind;
        int16_t amount;
        int16_t health_after, shield_after;
    };
    // The hit is first cut by the skin and then taken from the shield, and whatever falls below
    // zero comes off the health. A hit of 150 on a shield of 100 leaves -50, so health drops from
    // 1000 to 950. A matching skin halves 200 to 100, while skin 1 cuts a collapse to 150.
    const Case cases[] = {
        {"a shield that holds", true, 100, 0, DAMAGE_UZI, 50, 1000, 50},
        {"a shield that gives way", true, 100, 0, DAMAGE_UZI, 150, 950, -50},
        {"no shield", false, 0, 0, DAMAGE_UZI, 200, 800, -200},
        {"skin 1 against a bullet", false, 0, 1, DAMAGE_UZI, 200, 900, -100},
        {"skin 1 against the minigun", false, 0, 1, DAMAGE_MINIGUN, 200, 900, -100},
        {"skin 1 against a laser", false, 0, 1, DAMAGE_LASER, 200, 800, -200},
        {"skin 3 against a laser", false, 0, 3, DAMAGE_LASER, 200, 900, -100},
        {"skin 3 against a bullet", false, 0, 3, DAMAGE_UZI, 200, 800, -200},
        {"skin 2 against anything", false, 0, 2, DAMAGE_ELECTRIC_SHOCK, 200, 800, -200},
        {"skin 1 against a collapse", false, 0, 1, DAMAGE_GROUND_COLLAPSE, 200, 850, -150},
    };
    for (const Case& c : cases) {
        // Each case gets a new attacker and victim, so health starts at 1000 and no shield damage
        // carries over.
        Thing& attacker = add_person_at(kX - 500, kZ, 1);
        Thing& p = add_person_at(kX, kZ, 2);
        p.shield = c.shield;
        if (c.shield_on) p.flags |= THING_FLAG_SHIELD_ON;
        // The skin number starts at bit 12 of mods, so skin 3 is stored as 0x3000.
        p.mods = static_cast<uint16_t>(c.skin << 12);
        EXPECT_EQ(damage_thing(p.index, c.amount, 0, 0, 0, attacker.index, c.kind), 0) << c.what;
        EXPECT_EQ(p.health, c.health_after) << c.what;
        EXPECT_EQ(p.shield, c.shield_after) << c.what;
    }
}

TEST_F(DamageTest, AnAlliesBulletAndABurningVictimAreIgnored) {
    Thing& ally = add_person_at(kX - 500, kZ, 1);
    // Truces are bits numbered by group: bit 2 in the record of group 1 makes the shooter an ally
    // of the victim's group.
    groups[1].truce_groups = 1u << 2;
    Thing& p = add_person_at(kX, kZ, 2);
    EXPECT_EQ(damage_thing(p.index, 200, 0, 0, 0, ally.index, DAMAGE_UZI), kHitIgnored);
    EXPECT_EQ(p.health, 1000);
    p.flags |= THING_FLAG_BURNING;
    // The attacker is 0 this time, so the truce cannot be the reason the hit is ignored; the
    // burning flag is.
    EXPECT_EQ(damage_thing(p.index, 200, 0, 0, 0, 0, DAMAGE_UZI), kHitIgnored);
    EXPECT_EQ(p.health, 1000);
}

// An index of neither pool names nothing that could be hurt: like an item or an effect, it
// takes no damage and answers 0, not the 1 of a hit ignored.
TEST_F(DamageTest, NoThingAtAllTakesNoDamage) {
    for (const int32_t index : {0, 1000, 2000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(damage_thing(index, 200, 0, 0, 0, 0, DAMAGE_UZI), 0);
    }
}

TEST_F(DamageTest, AnAgentShootingItsTargetMakesTheTargetsGroupAnEnemy) {
    Thing& agent = add_person_at(kX - 500, kZ, 1);
    agent.flags |= THING_FLAG_PLAYER_AGENT | THING_FLAG_SQUAD_MEMBER;
    Thing& guard = add_person_at(kX, kZ, 3, 6);
    // The shooter's target has to be the very thing that is hit, as this is the case in which the
    // two groups become enemies.
    agent.PTARG = static_cast<uint32_t>(guard.index);
    damage_thing(guard.index, 10, 0, 0, 0, agent.index, DAMAGE_UZI);
    // Enmity is stored once in each group's record, as a bit with the other group's number, so
    // both records must change.
    EXPECT_TRUE(groups[1].enemy_groups & (1u << 3));
    EXPECT_TRUE(groups[3].enemy_groups & (1u << 1)) << "and the guards answer";
}

TEST_F(DamageTest, VehiclesTurretsAndBuildingsTakeTheirShareOfAHit) {
    struct Case {
        const char* what;
        uint8_t type, subtype;
        int16_t health, amount;
        uint8_t kind;
        int16_t health_after;
    };
    // The building takes half of the hit, 10 of 20, and the turret a quarter, 50 of 200. The
    // building ends at exactly 0 and must still stand.
    const Case cases[] = {
        {"a hover vehicle hit by a bullet", THING_TYPE_VEHICLE, 51, 1000, 200, DAMAGE_UZI, 975},
        {"a gun turret", THING_TYPE_BUILDING, BUILDING_GUN_TURRET, 1000, 200, DAMAGE_LASER, 950},
        {"a building that just stands", THING_TYPE_BUILDING, 1, 10, 20, DAMAGE_LASER, 0},
    };
    for (const Case& c : cases) {
        const int16_t i = add_thing(c.type, c.subtype, 60, 60);
        Thing& t = *thing_at(i);
        t.health = c.health;
        damage_thing(i, c.amount, 0, 0, 0, 0, c.kind);
        EXPECT_EQ(t.health, c.health_after) << c.what;
        EXPECT_FALSE(t.flags & THING_FLAG_DESTROYED) << c.what;
    }
}

// Each vehicle takes half of what is left of a hit after its own share and the kind's: a
// hover vehicle halves a hit, the walking machine quarters it, and bullets are halved again.
TEST_F(DamageTest, AVehiclesShareOfAHitFollowsItsKindAndTheKindOfHit) {
    struct Case {
        uint8_t subtype, kind;
        int16_t health_after;
    };
    // The halvings drop fractions. For the walking machine a laser hit of 200 becomes 50 and then
    // 25, leaving 975; a bullet goes from 50 to 25 to 12, leaving 988.
    const Case cases[] = {
        {VEHICLE_ROAD_CAR, DAMAGE_LASER, 900},   {VEHICLE_ROAD_CAR, DAMAGE_UZI, 950},
        {VEHICLE_ROAD_CAR, DAMAGE_MINIGUN, 950}, {VEHICLE_HOVER, DAMAGE_LASER, 950},
        {VEHICLE_HOVER, DAMAGE_UZI, 975},        {VEHICLE_HOVER, DAMAGE_MINIGUN, 975},
        {VEHICLE_MECH, DAMAGE_LASER, 975},       {VEHICLE_MECH, DAMAGE_UZI, 988},
        {VEHICLE_MECH, DAMAGE_MINIGUN, 988},     {VEHICLE_MECH, DAMAGE_FALL, 975},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subtype) + " hit by kind " + std::to_string(c.kind));
        const int16_t i = add_thing(THING_TYPE_VEHICLE, c.subtype, 60, 60);
        Thing& v = *thing_at(i);
        v.health = 1000;
        // For a vehicle the answer is the health really lost, not the amount passed in.
        EXPECT_EQ(damage_thing(i, 200, 0, 0, 0, 0, c.kind), 1000 - c.health_after);
        EXPECT_EQ(v.health, c.health_after);
        EXPECT_FALSE(v.flags & THING_FLAG_DESTROYED);
    }
}

// Scenery breaks when a hit takes its strength to 0 or below, not before.
TEST_F(DamageTest, SceneryBreaksWhenAHitTakesAllItsStrength) {
    struct Case {
        int16_t amount;
        int16_t strength_after;
        bool broken;
    };
    // One below the strength of 50, equal to it, and one above. The strength is not held at 0, so
    // the last case leaves -1.
    const Case cases[] = {{49, 1, false}, {50, 0, true}, {51, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const int16_t s = add_scenery(1000, 60, 60);
        simple_thing_at(s)->strength = 50;
        // Scenery gives the same answer whether or not the hit breaks it, so a caller has to look
        // at the flag to tell.
        EXPECT_EQ(damage_thing(s, c.amount, 0, 0, 0, 0, DAMAGE_LASER), kSceneryHit);
        EXPECT_EQ(simple_thing_at(s)->strength, c.strength_after);
        EXPECT_EQ((simple_thing_at(s)->flags & THING_FLAG_DESTROYED) != 0, c.broken);
    }
}

TEST_F(DamageTest, ABuildingCollapsesOnlyWhenItsHealthGoesBelowZero) {
    const int16_t b = add_building(1, 60, 60, 62, 62);
    thing_at(b)->health = 10;
    // Half of 21 is 10 with the fraction dropped, which takes the health from 10 to exactly 0 and
    // leaves the building standing.
    damage_thing(b, 21, 0, 0, 0, 0, DAMAGE_LASER);
    EXPECT_EQ(thing_at(b)->health, 0);
    EXPECT_FALSE(thing_at(b)->flags & THING_FLAG_DESTROYED);
    // Half of 22 is 11, so the health goes below zero and the collapse starts.
    damage_thing(b, 22, 0, 0, 0, 0, DAMAGE_LASER);
    EXPECT_TRUE(thing_at(b)->flags & THING_FLAG_DESTROYED);
}

TEST_F(DamageTest, AWireStrikeRemovesTheSegmentAtMostOnce) {
    const int16_t w = add_thing(50, 1, 60, 60);  // explode wire
    Thing& wire = *thing_at(w);
    wire.health = -1;  // its strikes have run out
    // The wire belongs to group 5 and the person to group 2, so the victim is not one of the
    // wire's own.
    wire.home_group = 5;
    // These three fields hold a second point in whole units, 512 further along z. The person is
    // placed at the same x and 100 along, between the two points.
    wire.vx = wire.x >> 8;
    wire.vy = 30;
    wire.vz = (wire.z >> 8) + 512;
    Thing& p = add_person_at(wire.x >> 8, (wire.z >> 8) + 100, 2);
    game_turn = 3;  // not a multiple of 8: the explosion would remove it a second time
    // Freeing the wire twice would lower this count by two, which is why the count is compared as
    // well as the slot.
    const uint16_t in_use = things_in_use;
    razor_wire_strike(&p, w);
    EXPECT_EQ(things_in_use, in_use - 1) << "freed once";
    EXPECT_EQ(live_thing(w), nullptr);
    // The index now names a freed slot, so the strike has to notice that before using the record,
    // and must not free it again.
    EXPECT_EQ(razor_wire_strike(&p, w), 0) << "a freed wire strikes nobody";
    EXPECT_EQ(things_in_use, in_use - 1);
}

// A razor wire hurts as a shot does: kinds 3, 5 and 13 cry out from their own two samples,
// the others from the eight of everyone.
TEST_F(DamageTest, ARazorWiresPainSoundIsTheVictimsKinds) {
    const struct {
        uint8_t kind;
        bool own_table;
    } cases[] = {{3, true}, {5, true}, {13, true}, {4, false}, {1, false}};
    // The eight places hold five different samples, with the first three repeated, so that a mask
    // of 7 can choose among them.
    const uint16_t everyone[8] = {11, 26, 41, 42, 43, 11, 26, 41};
    const uint16_t own[2] = {12, 27};
    int32_t cell = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Moves each case four cells on, away from the wires and people left by earlier cases.
        cell += 4;
        const int16_t w = add_thing(50, 0, cell, 60);  // razor wire
        Thing& wire = *thing_at(w);
        wire.health = 100;
        wire.home_group = 5;
        wire.vx = wire.x >> 8;
        wire.vy = 30;
        wire.vz = (wire.z >> 8) + 512;
        Thing& p = add_person_at(wire.x >> 8, (wire.z >> 8) + 100, 2, c.kind);
        // Strikes on turns that are multiples of 8 until the wire draws a cry.
        std::string cry;
        // Not every strike brings a cry, so up to 63 turns are tried. If none did, cry would stay
        // empty and the comparison at the end would fail.
        for (uint32_t turn = 8; turn < 8 * 64 && cry.empty(); turn += 8) {
            game_turn = turn;
            // The log is emptied each turn so that a sound found below belongs to this strike.
            calls().clear();
            // Health is restored before each strike, so the victim does not weaken over the many
            // turns.
            p.health = 1000;
            razor_wire_strike(&p, w);
            for (const std::string& call : calls())
                if (call.rfind("sound ", 0) == 0) cry = call;
        }
        // The loop ends before game_turn is set again, so it still holds the turn of the cry. With
        // index 5 and turn 16 the sum is 21: the victim's own table gives entry 1, sample 27, and
        // the common one entry 5, sample 11.
        const uint32_t pick = static_cast<uint32_t>(p.index) + game_turn;
        const uint16_t sample = c.own_table ? own[pick & 1] : everyone[pick & 7];
        EXPECT_EQ(cry, "sound " + std::to_string(sample) + " at " + std::to_string(p.index));
    }
}

}  // namespace
