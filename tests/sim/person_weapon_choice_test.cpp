// Which weapon a person takes up for a distance, how far it reaches, how it is held, and how
// fast the person goes.
#include <gtest/gtest.h>

#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_actions.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

using WeaponChoiceTest = CombatWorldTest;

struct Choice {
    uint32_t carried;
    int32_t distance;
    bool persuaded;
    uint8_t before, after;
};

TEST_F(WeaponChoiceTest, TheBestWeaponInReachOrElseTheLongest) {
    const Choice cases[] = {
        // Only the RAP reaches 1300 (the uzi reaches 1280); at 1000 both do and the RAP hits
        // harder.
        {weapon_bit(1) | weapon_bit(5), 1300, false, 0, 5},
        {weapon_bit(1) | weapon_bit(5), 1000, false, 0, 5},
        {weapon_bit(1) | weapon_bit(2), 1000, false, 0, 2},
        // Nothing reaches: the longest reach (the long-range rifle) is taken.
        {weapon_bit(1) | weapon_bit(15), 5000, false, 0, 15},
        // Equal damage: the lower number wins (laser and electric laser).
        {weapon_bit(3) | weapon_bit(4), 100, false, 0, 3},
        // The taser reaches nothing but hits hardest: taken at 0 only when nothing reaches.
        {weapon_bit(9) | weapon_bit(1), 200, false, 0, 1},
        {weapon_bit(9), 200, false, 0, 9},
        {weapon_bit(9), 200, true, 7, 7},
        // Thrown, laid, used and protective weapons are never chosen.
        {weapon_bit(6) | weapon_bit(7) | weapon_bit(27), 100, false, 6, 6},
        {weapon_bit(23) | weapon_bit(28) | weapon_bit(18), 100, false, 0, 0},
    };
    for (const Choice& c : cases) {
        Thing* p = add_fighter(2000, 2000, 1, 1, c.carried, c.before);
        if (c.persuaded) p->flags |= THING_FLAG_PERSUADED;
        choose_best_weapon(p, c.distance);
        EXPECT_EQ(p->current_weapon, c.after) << "carried " << c.carried << " at " << c.distance;
    }
}

TEST_F(WeaponChoiceTest, ReachInMapUnitsThrownFurtherWithStrongerArms) {
    Thing* p = add_fighter(2000, 2000, 1, 1, 0, 1);
    EXPECT_EQ(get_weapon_range(p), 5 * 256);
    p->current_weapon = 6;
    EXPECT_EQ(get_weapon_range(p), 6 * 3 * 85);
    p->mods = 3 << 3;
    EXPECT_EQ(get_weapon_range(p), 6 * 6 * 85);
    p->current_weapon = 200;  // a damaged number reaches nowhere
    EXPECT_EQ(get_weapon_range(p), 0);
}

TEST_F(WeaponChoiceTest, AnimationKindByWeaponAndPose) {
    const struct {
        uint8_t weapon;
        uint16_t state;
        uint8_t walk, aim, fire;
    } cases[] = {{1, ST_NONE, 1, 14, 6},  {5, ST_NONE, 1, 14, 6}, {2, ST_NONE, 2, 15, 7},
                 {20, ST_NONE, 2, 15, 7}, {0, ST_NONE, 0, 0, 0},  {0, ST_WAIT, 21, 21, 21},
                 {9, ST_NONE, 0, 0, 0},   {255, ST_NONE, 0, 0, 0}};
    for (const auto& c : cases) {
        Thing* p = add_fighter(2000, 2000, 1, 1, 0, c.weapon);
        p->state = c.state;
        EXPECT_EQ(get_weapon_anim_kind(p, 0), c.walk) << int{c.weapon};
        EXPECT_EQ(get_weapon_anim_kind(p, 1), c.aim) << int{c.weapon};
        EXPECT_EQ(get_weapon_anim_kind(p, 2), c.fire) << int{c.weapon};
        EXPECT_EQ(p->two_handed, c.walk == 2 ? 1 : 0);
    }
}

TEST_F(WeaponChoiceTest, SpeedFromKindMoodLegsFlamerAndRunning) {
    const struct {
        uint16_t legs;
        int16_t mood;
        uint8_t weapon;
        bool running, persuaded;
        int16_t speed;
    } cases[] = {
        {3, 50, 0, true, false, 512 + 100 + 300 + 512},
        {3, -50, 8, true, false, (512 + 100 + 300) / 2 + 512},
        {0, 0, 0, false, true, 512 + 250},
        {7, 600, 0, true, true, 2048},
    };
    for (const auto& c : cases) {
        Thing* p = add_fighter(2000, 2000, 1, 1, 0, c.weapon);
        p->mods = c.legs;
        p->mood = c.mood;
        if (c.running) p->flags2 |= THING_FLAG2_RUNNING;
        if (c.persuaded) p->flags |= THING_FLAG_PERSUADED;
        EXPECT_EQ(get_person_speed(p), c.speed);
    }
}

TEST_F(WeaponChoiceTest, ABurningPersonNeitherRunsNorDrawsAWeapon) {
    Thing* p = add_fighter(2000, 2000, 1, 1, weapon_bit(1), 0);
    p->state = ST_PERSON_BURNING;
    make_person_run(p);
    ensure_weapon_drawn(p);
    EXPECT_FALSE(p->flags2 & THING_FLAG2_RUNNING);
    EXPECT_EQ(p->current_weapon, 0);
    p->state = ST_NONE;
    ensure_weapon_drawn(p);
    EXPECT_EQ(p->current_weapon, 1);
    EXPECT_EQ(p->anim_kind, 1);
}

}  // namespace
