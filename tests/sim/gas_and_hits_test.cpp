/*
 * Calls the gas effects, the vehicle hit and the target search directly on people placed by the
 * fixture, then reads the result from their flags, counters and groups. Panic, knock-out and
 * recoil are each held as flag bits with a counter or saved value beside them, so the tests check
 * both together. No turns are run in between.
 */
#include <gtest/gtest.h>

#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/gas_effects.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_hits.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

using GasAndHitsTest = VehicleTest;

TEST_F(GasAndHitsTest, TheCrazyGasMakesAPersonPanicOnceAndThePanicEnds) {
    Thing& p = add_person(8000, 8000);
    p.effective_group = 3;
    p.TARG2 = 5;
    start_panic(&p);
    EXPECT_TRUE(p.flags2 & THING_FLAG2_PANIC);
    // Panic adds 128 to the group number, 3 + 128 = 131, and end_panic takes it off again.
    EXPECT_EQ(p.effective_group, 131);
    EXPECT_EQ(p.speed, 1024);
    EXPECT_EQ(p.event_count, 150);
    EXPECT_EQ(p.TARG2, 0);
    start_panic(&p);
    EXPECT_EQ(p.effective_group, 131) << "a second dose adds nothing";
    // State and PTARG are filled in first so that their clearing can be seen.
    p.state = ST_WANDER;
    p.PTARG = 9;
    end_panic(&p);
    EXPECT_FALSE(p.flags2 & THING_FLAG2_PANIC);
    EXPECT_EQ(p.effective_group, 3);
    EXPECT_EQ(p.state, ST_NONE);
    EXPECT_EQ(p.PTARG, 0u);
    EXPECT_TRUE(p.flags & THING_FLAG_RESTART_COMMAND);
}

TEST_F(GasAndHitsTest, TheKnockOutGasKnocksDownOnceAndThenOnlyKeepsThePersonDown) {
    Thing& p = add_person(8000, 8000);
    p.anim_kind = 2;
    p.flags |= THING_FLAG_RECOIL | THING_FLAG_TRIGGER;
    knock_out(&p);
    EXPECT_TRUE(p.flags & THING_FLAG_ACTION);
    EXPECT_TRUE(p.flags2 & THING_FLAG2_HIT_ANIM);
    EXPECT_FALSE(p.flags & (THING_FLAG_RECOIL | THING_FLAG_TRIGGER));
    EXPECT_EQ(p.prev_anim_kind, 2);
    EXPECT_EQ(p.event_count, 150);
    // Both values are changed to tell the two doses apart: the counter must go back to 150, while
    // the saved animation kind must not be overwritten by the current one.
    p.event_count = 20;
    p.prev_anim_kind = 7;
    knock_out(&p);
    EXPECT_EQ(p.event_count, 150);
    EXPECT_EQ(p.prev_anim_kind, 7);
    Thing& burning = add_person(8000, 8000);
    burning.state = ST_PERSON_BURNING;
    knock_out(&burning);
    EXPECT_FALSE(burning.flags2 & THING_FLAG2_HIT_ANIM);
}

// One person before and after the same hit; the _after fields are the expected values.
struct HitCase {
    const char* who;
    uint8_t kind;
    uint32_t flags;
    int16_t shield, health;
    int16_t shield_after, health_after;
    bool knocked_out;
};

TEST_F(GasAndHitsTest, APersonHitByACarLosesShieldThenIsKnockedDownOrHurt) {
    // The hit takes 35 from the shield. At 50 - 35 = 15 nothing more happens, but below 0 a
    // civilian is knocked down, an agent loses 200 health, and kind 7 only recoils.
    const HitCase cases[] = {
        {"a shielded civilian", 4, 0, 50, 100, 15, 100, false},
        {"a civilian", 4, 0, 20, 100, -15, 100, true},
        {"a big one", 7, 0, 0, 100, -35, 100, false},
        {"an agent", 1, THING_FLAG_PLAYER_AGENT, 0, 500, -35, 300, false},
        {"a weak agent", 1, THING_FLAG_PLAYER_AGENT, 0, 150, -35, -50, false},
    };
    for (const HitCase& c : cases) {
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, 8000, 8000);
        // The car moves towards -z, where the person stands 100 units ahead.
        car.vz = -4000;
        Thing& p = add_person(8000, 7900, c.kind);
        p.flags |= c.flags;
        p.shield = c.shield;
        p.health = c.health;
        person_hit_by_vehicle(&p, &car);
        EXPECT_EQ(p.shield, c.shield_after) << c.who;
        EXPECT_EQ(p.health, c.health_after) << c.who;
        EXPECT_EQ((p.flags2 & THING_FLAG2_HIT_ANIM) != 0, c.knocked_out) << c.who;
        // A person the hit killed lies dying and no longer recoils.
        if (c.health_after <= 0) {
            EXPECT_TRUE(p.flags & THING_FLAG_DESTROYED) << c.who;
            EXPECT_FALSE(p.flags & THING_FLAG_RECOIL) << c.who;
            continue;
        }
        // Knocked down, the person no longer recoils.
        EXPECT_EQ((p.flags & THING_FLAG_RECOIL) != 0, !c.knocked_out) << c.who;
        EXPECT_EQ(p.effect_timer, c.knocked_out ? 0 : 9) << c.who;
    }
}

TEST_F(GasAndHitsTest, TheNearestTargetSearchSkipsTheHeldTheDeadAndOtherGroups) {
    Thing& near = add_person(8100, 8000);
    Thing& held = add_person(8050, 8000);
    Thing& dead = add_person(8060, 8000);
    Thing& other_group = add_person(8070, 8000);
    Thing& far = add_person(8500, 8000);
    // The three people passed over stand 50, 60 and 70 units away, nearer than the right answer at
    // 100, so a missed test would show.
    held.flags2 |= THING_FLAG2_FROZEN;
    dead.flags |= THING_FLAG_DESTROYED;
    other_group.effective_group = 5;
    list_people();
    uint32_t best = 0;
    EXPECT_EQ(find_nearest_target(8000, 0, 8000, 0, best, -1, 1u << 3), near.index);
    EXPECT_EQ(best, 100u * 100u);
    // The last best distance, a square, goes in as the lower bound, so repeated calls step
    // outwards from 100 to 500 units and then find nobody.
    EXPECT_EQ(find_nearest_target(8000, 0, 8000, best, best, -1, 1u << 3), far.index);
    EXPECT_EQ(find_nearest_target(8000, 0, 8000, best, best, -1, 1u << 3), 0);
    EXPECT_EQ(best, 0xFFFFFFFFu);
    // Straight ahead (512 points along +x) only.
    EXPECT_EQ(find_nearest_target(8000, 0, 8000, 0, best, 1536, 1u << 3), 0);
    EXPECT_EQ(find_nearest_target(8000, 0, 8000, 0, best, 512, 1u << 3), near.index);
    // A panicking person still counts for its own group.
    near.effective_group = 3 + 128;
    EXPECT_EQ(find_nearest_target(8000, 0, 8000, 0, best, -1, 1u << 3), near.index);
}

}  // namespace
