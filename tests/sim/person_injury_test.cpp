// The push of a hit, the stagger of the stunned, burning, dying and the body left behind.
#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/group_counts.h"
#include "sim/person_death.h"
#include "sim/person_injury.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

class InjuryTest : public CombatWorldTest {
  protected:
    // A person of `kind` startled into a run, stunned for `turns`.
    Thing* add_fleeing(uint8_t kind, uint8_t turns) {
        Thing* p = add_fighter(4000, 4000, kind, 3, 0, 0);
        p->flags |= THING_FLAG_STUNNED;
        p->flags2 |= THING_FLAG2_RUNNING;
        p->effect_timer = turns;
        p->mood = -64;
        p->speed = 400;
        return p;
    }
};

constexpr uint8_t kRecoilAnim = 16;

TEST_F(InjuryTest, RecoilTimeByHitKindAndDirectionAwayFromTheShot) {
    const struct {
        uint8_t kind;
        uint8_t turns;
    } cases[] = {{1, 3}, {7, 4}, {8, 7}, {4, 5}, {2, 5}};
    for (const auto& c : cases) {
        Thing* p = add_fighter(4000, 4000, 3, 2, 0, 1);
        // The shot comes from the east (+x): the person faces it and staggers away west.
        start_hit_recoil(p, 100, 0, 0, c.kind);
        EXPECT_EQ(p->effect_timer, c.turns) << int{c.kind};
        EXPECT_TRUE(p->flags & THING_FLAG_RECOIL);
        EXPECT_EQ(p->anim_kind, kRecoilAnim);
        EXPECT_EQ(p->prev_anim_kind, 1);
        EXPECT_EQ(p->stagger_direction, 512 / 8);
        EXPECT_EQ(p->facing, 6);
    }
}

TEST_F(InjuryTest, ARecoilPlayingOrAShieldTakesNoNewPush) {
    Thing* p = add_fighter(4000, 4000, 3, 2, weapon_bit(23), 1);
    start_hit_recoil(p, 100, 0, 0, 1);
    EXPECT_FALSE(p->flags & THING_FLAG_RECOIL);
    EXPECT_TRUE(p->flags & THING_FLAG_SHIELD_ON);
    p->shield = 0;
    start_hit_recoil(p, 100, 0, 0, 1);
    EXPECT_EQ(p->effect_timer, 3);
    start_hit_recoil(p, 0, 0, 100, 8);
    EXPECT_EQ(p->effect_timer, 3);
    Thing* bomber = add_fighter(5000, 4000, 7, 2, 0, 0);
    start_hit_recoil(bomber, 100, 0, 0, 1);
    EXPECT_FALSE(bomber->flags & THING_FLAG_RECOIL);
}

TEST_F(InjuryTest, RecoilStepsFiveTurnsRestartsOnTheThirdAndEndsOnTheSixth) {
    Thing* p = add_fighter(4000, 4000, 3, 2, 0, 1);
    p->flags |= THING_FLAG_RECOIL;
    p->effect_timer = 6;
    p->prev_anim_kind = 1;
    p->anim_kind = kRecoilAnim;
    p->stagger_direction = 64;  // east
    p->frame = static_cast<uint16_t>(p->frame + 1);
    int32_t steps = 0;
    for (int turn = 1; turn <= 6; ++turn) {
        const int32_t x = p->x;
        const uint16_t frame = p->frame;
        recoil_turn(p);
        if (p->x != x) ++steps;
        if (turn == 3) {
            EXPECT_NE(p->frame, frame);
        }
        EXPECT_EQ(turn < 6, (p->flags & THING_FLAG_RECOIL) != 0) << turn;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(p->anim_kind, 1);
    EXPECT_EQ(p->state_timer, -1);
}

TEST_F(InjuryTest, TheStunnedStaggerUntilTheirTimeRunsOut) {
    Thing* p = add_fleeing(4, 3);
    p->stagger_direction = 0;  // north, +z
    const int32_t z = p->z;
    for (int turn = 0; turn < 3; ++turn) stunned_turn(p);
    EXPECT_GT(p->z, z);
    EXPECT_FALSE(p->flags & THING_FLAG_STUNNED);
    EXPECT_FALSE(p->flags2 & THING_FLAG2_RUNNING);
    EXPECT_EQ(p->mood, 0);
}

// A car that knocks a fleeing civilian aside sets the timer the stun counts down to its own
// push; the push's end leaves it at 0, and the flight ends there rather than counting on from
// 0 round to 255 more turns.
TEST_F(InjuryTest, AStunWhoseTurnsARecoilTookOverEndsWithTheRecoil) {
    Thing* p = add_fleeing(5, 50);
    // Knocked aside: the push takes the timer over.
    p->flags |= THING_FLAG_RECOIL;
    p->effect_timer = 9;
    int32_t recoil_turns = 0;
    while ((p->flags & THING_FLAG_RECOIL) && recoil_turns < 20) {
        recoil_turn(p);
        ++recoil_turns;
    }
    ASSERT_FALSE(p->flags & THING_FLAG_RECOIL);
    ASSERT_EQ(p->effect_timer, 0);
    ASSERT_TRUE(p->flags & THING_FLAG_STUNNED);
    stunned_turn(p);
    EXPECT_FALSE(p->flags & THING_FLAG_STUNNED)
        << "the flight goes on for " << int{p->effect_timer} << " turns";
    EXPECT_FALSE(p->flags2 & THING_FLAG2_RUNNING);
    EXPECT_EQ(p->mood, 0);
    EXPECT_EQ(p->effect_timer, 0);
}

// A stunned civilian killed by its own stagger step (razor wire, a wire's blast) reaches the
// stun's count down with the timer its death set to 0: the dying body is left as its death
// laid it, not startled again by an armed agent beside it, and its timer is not counted down
// past 0 either.
TEST_F(InjuryTest, AStunnedPersonKilledByItsStaggerIsLeftToDie) {
    Thing* civilian = add_fighter(4000, 4000, 4, 6, 0, 0);
    Thing* agent = add_fighter(4800, 4000, 3, 1, weapon_bit(1), 1);
    make_agent(agent, 0);
    player_groups[0] = 1;
    civilian->flags |= THING_FLAG_STUNNED;
    civilian->effect_timer = 5;
    civilian->facing = 0;
    kill_person(civilian, kOrdinaryDeath);
    ASSERT_EQ(civilian->state, ST_DIEING);
    ASSERT_EQ(civilian->effect_timer, 0);
    const uint8_t facing = civilian->facing;
    civilian->state_timer = 7;
    civilian->mood = 5;
    stunned_turn(civilian);  // the rest of the turn whose step was fatal
    EXPECT_FALSE(civilian->flags & THING_FLAG_STUNNED);
    EXPECT_EQ(civilian->facing, facing);
    EXPECT_EQ(civilian->mood, 5);
    EXPECT_EQ(civilian->state_timer, 7);
    EXPECT_EQ(civilian->effect_timer, 0);
}

TEST_F(InjuryTest, BurningAgentsDieOnTheirTimerAndCiviliansLiveLonger) {
    Thing* agent = add_fighter(4000, 4000, 1, 1, 0, 0);
    make_agent(agent, 0);
    agent->state = ST_PERSON_BURNING;
    agent->effect_timer = 3;
    burning_turn(agent);
    burning_turn(agent);
    EXPECT_EQ(agent->state, ST_PERSON_BURNING);
    burning_turn(agent);
    EXPECT_TRUE(agent->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(agent->state, ST_DIEING);
    EXPECT_EQ(agent->anim_kind, 18);
    EXPECT_EQ(agent->glow, 32);

    // A civilian's fire goes down one turn in four on average.
    int32_t total = 0;
    for (int n = 0; n < 20; ++n) {
        Thing* c = add_fighter(6000 + 300 * n, 6000, 4, 3, 0, 0);
        c->state = ST_PERSON_BURNING;
        c->effect_timer = 3;
        int32_t turns = 0;
        while (!(c->flags & THING_FLAG_DESTROYED) && turns < 1000) {
            burning_turn(c);
            ++turns;
        }
        total += turns;
    }
    EXPECT_GT(total / 20, 8);
    EXPECT_LT(total / 20, 16);
}

TEST_F(InjuryTest, ALongFireIsCutTo94) {
    Thing* p = add_fighter(4000, 4000, 1, 1, 0, 0);
    make_agent(p, 0);
    p->state = ST_PERSON_BURNING;
    p->effect_timer = 120;
    burning_turn(p);
    EXPECT_EQ(p->effect_timer, 93);
    p->effect_timer = 95;
    burning_turn(p);
    EXPECT_EQ(p->effect_timer, 94);
}

TEST_F(InjuryTest, ADeathCountsInItsGroupWhenTheAnimationEndsNotAtTheHit) {
    group_counts[2].living = 5;
    Thing* p = add_fighter(4000, 4000, 3, 2, 0, 1);
    kill_person(p, 12);
    EXPECT_EQ(p->state, ST_DIEING);
    EXPECT_EQ(group_counts[2].living, 5);
    int turns = 0;
    while (p->state == ST_DIEING && turns < 100) {
        dying_turn(p);
        ++turns;
    }
    EXPECT_EQ(p->state, ST_DEAD);
    EXPECT_EQ(group_counts[2].living, 4);
    EXPECT_EQ(group_counts[2].lost, 1);
    EXPECT_EQ(p->radius, 40);
    EXPECT_TRUE(p->flags & THING_FLAG_HIDDEN);  // the ordinary death hides the body
    EXPECT_EQ(p->think_timer, 50);
}

TEST_F(InjuryTest, ABlastDeathLeavesTheBodyLying) {
    Thing* p = add_fighter(4000, 4000, 3, 2, 0, 1);
    kill_person(p, 11);
    for (int turn = 0; turn < 100 && p->state == ST_DIEING; ++turn) dying_turn(p);
    EXPECT_EQ(p->state, ST_DEAD);
    EXPECT_EQ(p->anim_kind, 20);
    EXPECT_FALSE(p->flags & THING_FLAG_HIDDEN);
}

TEST_F(InjuryTest, TheHitAnimationHoldsItsLastFrameUntilItsCountEnds) {
    Thing* p = add_fighter(4000, 4000, 3, 2, 0, 1);
    p->prev_anim_kind = 1;
    p->anim_kind = 11;
    p->flags2 |= THING_FLAG2_HIT_ANIM;
    p->flags |= THING_FLAG_ACTION;
    p->event_count = 10;
    for (int turn = 0; turn < 9; ++turn) hit_anim_turn(p);
    EXPECT_TRUE(p->flags2 & THING_FLAG2_HIT_ANIM);
    EXPECT_EQ(p->frame_timer, 0);
    hit_anim_turn(p);
    EXPECT_FALSE(p->flags2 & THING_FLAG2_HIT_ANIM);
    EXPECT_FALSE(p->flags & THING_FLAG_ACTION);
    EXPECT_EQ(p->anim_kind, 1);
    EXPECT_EQ(p->frame_timer, 48);
}

}  // namespace
