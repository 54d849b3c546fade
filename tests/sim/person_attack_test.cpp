// Engaging a second target, attacking, blocking, scaring and persuading.
#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/group_counts.h"
#include "sim/person_combat.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

// SetUp runs before every test body, so each test starts with a fresh guard and calls the combat
// functions on it directly.
class AttackTest : public CombatWorldTest {
  protected:
    // A guard of group 2 with an uzi (reach 1280) and an agent of group 1 `distance` map
    // units to the east of it.
    void SetUp() override {
        CombatWorldTest::SetUp();
        guard = add_fighter(8000, 8000, 3, 2, weapon_bit(1), 1);
        guard->facing = 2;
    }
    // Names the new enemy as both TARG2 and PTARG, so a test can tell which of the two a function
    // clears. Calling it in a loop adds another Thing each time and leaves the earlier ones
    // standing.
    Thing* enemy_at(int32_t distance) {
        Thing* t = add_fighter(8000 + distance, 8000, 1, 1, weapon_bit(1), 1);
        guard->TARG2 = t->index;
        guard->PTARG = static_cast<uint32_t>(t->index);
        return t;
    }
    Thing* guard = nullptr;
};

TEST_F(AttackTest, InRangeAndInSightThePersonFiresAndKeepsItsState) {
    enemy_at(600);
    guard->state = ST_WAIT;
    // One step short of the uzi's reach: 1280 in steps of 64 is 20, and engage_target has to write
    // that value.
    guard->near_distance = 19;
    guard->flags |= THING_FLAG_SHIELD_ON;
    engage_target(guard);
    EXPECT_TRUE(guard->flags & THING_FLAG_TRIGGER);
    EXPECT_FALSE(guard->flags & THING_FLAG_SHIELD_ON);
    EXPECT_EQ(guard->near_distance, 20);
    EXPECT_EQ(guard->state, ST_WAIT);
    EXPECT_EQ(guard->gotoTI, 0);
    EXPECT_NE(guard->TARG2, 0);
}

TEST_F(AttackTest, AMemberOfTheSameGroupIsDroppedAtOnce) {
    Thing* t = enemy_at(600);
    // Only effective_group changes. The enemy was added to group 1, so the drop shows that the
    // effective group is the one compared.
    t->effective_group = 2;
    engage_target(guard);
    EXPECT_EQ(guard->TARG2, 0);
    EXPECT_FALSE(guard->flags & THING_FLAG_TRIGGER);
}

TEST_F(AttackTest, AGuardWhoseLeaderIgnoresEnemiesKeepsNoTarget) {
    Thing* leader = add_fighter(7800, 8000, 3, 2, 0, 0);
    // The order to ignore enemies sits on the leader alone. The guard is tied to it through gotoTI
    // and the protect state, so both are set before the call.
    leader->flags2 |= THING_FLAG2_IGNORE_ENEMIES;
    enemy_at(600);
    guard->state = ST_PROTECT_PERSON;
    guard->gotoTI = leader->index;
    engage_target(guard);
    EXPECT_EQ(guard->TARG2, 0);
    EXPECT_EQ(guard->PTARG, 0u);
}

TEST_F(AttackTest, AnAgentDoesNotChaseATargetOutOfReach) {
    make_agent(guard, 0);
    // 1400 is past the reach of 1280 but well inside the give-up distance of about 2217 (1280
    // times the square root of 3), so it is being an agent that ends this engagement.
    enemy_at(1400);
    guard->state = ST_WAIT;
    const int32_t x = guard->x;
    engage_target(guard);
    EXPECT_EQ(guard->TARG2, 0);
    EXPECT_EQ(guard->x, x);
    EXPECT_EQ(guard->state, ST_WAIT);
}

TEST_F(AttackTest, FarBeyondReachOutsideAKillTheEngagementIsGivenUp) {
    Thing* t = enemy_at(3000);  // beyond the square root of 3 times 1280
    guard->state = ST_WAIT;
    guard->flags |= THING_FLAG_TRIGGER;
    engage_target(guard);
    EXPECT_EQ(guard->TARG2, 0);
    // PTARG outlives the give-up; what is let go is the engagement in TARG2 and the trigger.
    EXPECT_EQ(guard->PTARG, static_cast<uint32_t>(t->index));
    EXPECT_FALSE(guard->flags & THING_FLAG_TRIGGER);
    EXPECT_EQ(guard->state, ST_WAIT);
}

TEST_F(AttackTest, AKillEndsWhenTheTargetIsDead) {
    Thing* t = enemy_at(600);
    guard->state = ST_KILL_PERSON;
    t->state = ST_DEAD;
    t->flags |= THING_FLAG_DESTROYED;
    attack_person(guard);
    EXPECT_EQ(guard->state, ST_NONE);
    // The first call left ST_NONE, so the state is set again to try the second way out, a PTARG of
    // 0.
    guard->state = ST_KILL_PERSON;
    guard->PTARG = 0;
    attack_person(guard);
    EXPECT_EQ(guard->state, ST_NONE);
}

// A hunter of a whole group looks at its target on every 16th turn of its phase (game turn
// plus own index) and on every 128th lets it go, so that the nearest member is picked again.
TEST_F(AttackTest, AHuntOfAWholeGroupPicksAgainEvery128TurnsOfThePhase) {
    // 256 is a multiple of 128. 272 is a multiple of 16 but leaves 16 when divided by 128. 261
    // leaves 5 when divided by 16, so it is off both beats.
    const struct {
        const char* when;
        uint32_t phase;
        bool picks_again;
    } cases[] = {{"a 128th turn of the phase", 256, true},
                 {"a 16th turn of the phase only", 256 + 16, false},
                 {"a turn off the 16-turn look", 256 + 5, false}};
    Thing* t = enemy_at(600);
    commands[1] = Command{};
    commands[1].opcode = COM_KILL_ALL_GROUP;
    commands[1].target = static_cast<int16_t>(t->effective_group);
    // A count of two covers slots 0 and 1, which makes slot 1 a valid index for comcur.
    command_count = 2;
    guard->comcur = 1;
    // Holding back, it fights from where it stands: no route is asked for.
    guard->flags3 |= THING_FLAG3_HOLD_BACK;
    ASSERT_NE(guard->index % 16, 0) << "the phase must differ from the raw turn";
    for (const auto& c : cases) {
        guard->state = ST_KILL_PERSON;
        guard->PTARG = static_cast<uint32_t>(t->index);
        // Solves phase = game turn + index for the turn: with index 1, phase 256 needs turn 255.
        game_turn = c.phase - static_cast<uint32_t>(guard->index);
        attack_person(guard);
        EXPECT_EQ(guard->state == ST_NONE, c.picks_again) << c.when;
    }
}

TEST_F(AttackTest, HoldingBackIsCountedAgainstTheTargetsGroupUntilTheGiveUp) {
    Thing* t = enemy_at(600);
    guard->flags3 |= THING_FLAG3_HOLD_BACK;
    // The count belongs to the target's group, 1, and not to the guard's. It is set by hand to
    // match the flag just raised, and giving up has to undo both together.
    group_counts[1].hold_back = 1;
    t->flags |= THING_FLAG_DESTROYED;
    t->state = ST_DEAD;
    engage_target(guard);
    EXPECT_EQ(group_counts[1].hold_back, 0);
    EXPECT_FALSE(guard->flags3 & THING_FLAG3_HOLD_BACK);
    EXPECT_EQ(guard->TARG2, 0);
}

TEST_F(AttackTest, BlockingFiresWithinReachScaringOnlyFromCloseBy) {
    // Both distances are far inside the uzi's 1280, so the last row stays silent because of
    // scaring's own shorter limit, which lies somewhere between 30 and 300.
    const struct {
        uint16_t state;
        int32_t distance;
        bool fires;
    } cases[] = {{ST_BLOCK_PERSON, 30, true},
                 {ST_BLOCK_PERSON, 300, true},
                 {ST_SCARE_PERSON, 30, true},
                 {ST_SCARE_PERSON, 300, false}};
    for (const auto& c : cases) {
        Thing* t = enemy_at(c.distance);
        // The person to block or scare is named by gotoTI. TARG2 starts empty so that no
        // engagement set up by enemy_at is already running.
        guard->TARG2 = 0;
        guard->gotoTI = t->index;
        guard->near_distance = 20;
        guard->state = c.state;
        guard->flags &= ~THING_FLAG_TRIGGER;
        if (c.state == ST_BLOCK_PERSON) {
            block_person_turn(guard);
        } else {
            scare_person_turn(guard);
        }
        EXPECT_EQ((guard->flags & THING_FLAG_TRIGGER) != 0, c.fires)
            << c.state << " " << c.distance;
        EXPECT_EQ(guard->state, c.state);
    }
}

TEST_F(AttackTest, PersuasionEndsWithoutATargetOrWhenItIsAlreadyPersuaded) {
    guard->state = ST_PERSUADE_PERSON;
    guard->gotoTI = 0;
    persuade_target(guard);
    EXPECT_EQ(guard->state, ST_NONE);
    Thing* t = enemy_at(300);
    t->flags |= THING_FLAG_PERSUADED;
    guard->state = ST_PERSUADE_PERSON;
    guard->gotoTI = t->index;
    persuade_target(guard);
    EXPECT_EQ(guard->state, ST_NONE);
    // Ending the state leaves PTARG as enemy_at set it.
    EXPECT_EQ(guard->PTARG, static_cast<uint32_t>(t->index));
}

}  // namespace
