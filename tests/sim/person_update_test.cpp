/*
 * Checks what a call of update_person does to a person: each test sets the person's fields by
 * hand, runs one or more updates and reads the fields back. The early tests cover what can hold
 * back or override the current state, such as freezing, a second target, a shove, panic or too
 * many blocked steps. The later ones follow the idle rule through the level's command list, where
 * comcur is the current command. For an agent outside a script comcur instead holds player * 4 +
 * slot, so code that reads it must know which meaning applies. Commands, players and game_flags
 * are globals, filled before the update that reads them.
 */
#include "sim/person_update.h"

#include <gtest/gtest.h>

#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/gas_effects.h"
#include "sim/person_states.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

class PersonUpdateTest : public SimWorldTest {
  protected:
    // The commands of a script, from record 1: each opcode, the next one after it.
    void script(std::initializer_list<uint8_t> opcodes) {
        // Record 0 stays unused because a next of 0 ends the list. Two opcodes give 1 -> 2 -> 0,
        // and command_count becomes 3, one past the last record.
        const auto last = static_cast<uint16_t>(opcodes.size());
        uint16_t i = 1;
        for (uint8_t op : opcodes) {
            commands[i] = Command{};
            commands[i].opcode = op;
            commands[i].next = static_cast<uint16_t>(i < last ? i + 1 : 0);
            ++i;
        }
        command_count = i;
    }
    // The light level of the four corners of the cell.
    static void light_cell(int32_t cx, int32_t cz, uint8_t light) {
        // With all four corners equal, the glow a test expects does not depend on where in the
        // cell the person stands.
        for (auto [x, z] : {std::pair{cx, cz}, {cx + 1, cz}, {cx, cz + 1}, {cx + 1, cz + 1}})
            map_cell(x, z).light = light;
    }
};

TEST_F(PersonUpdateTest, AFrozenPersonDoesNothingAtAllNotEvenItsLight) {
    light_cell(3, 3, 200);
    Thing* p = add_person(3 * 256 + 10, 3 * 256 + 10);
    p->flags2 |= THING_FLAG2_FROZEN;
    update_person(p);
    EXPECT_EQ(p->glow, 0);
    EXPECT_EQ(p->state, ST_NONE);
    // The same person is updated again without the flag, which shows that the flag alone held back
    // both the glow and the change to ST_WAIT.
    p->flags2 &= ~THING_FLAG2_FROZEN;
    update_person(p);
    EXPECT_EQ(p->glow, 200);
    EXPECT_EQ(p->state, ST_WAIT);
}

TEST_F(PersonUpdateTest, ASecondTargetKeepsThePersonFromItsState) {
    Thing* p = add_person(1000, 1000);
    p->state = ST_WANDER;
    // A walking state and a speed are set so that the person would move; the second half, with
    // TARG2 cleared, confirms that it does.
    p->speed = 512;
    p->TARG2 = 5;
    const int32_t x = p->x, z = p->z;
    update_person(p);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->z, z);
    p->TARG2 = 0;
    update_person(p);
    EXPECT_NE(p->z, z);
}

TEST_F(PersonUpdateTest, AShoveTriesTheNextDirectionRoundWhileBlocked) {
    // At the map's east edge: east (count 3 gives direction 2) and north-east are off the map,
    // north is free.
    Thing* p = add_person(32767, 2000);
    p->state = ST_WAIT;
    p->speed = 512;
    // The direction tried is the count less one, and the count drops on every update here, blocked
    // or not: 3 tries direction 2, 2 tries direction 1, and 1 tries direction 0, which finally
    // moves the person.
    p->shove_count = 3;
    const int32_t z = p->z;
    update_person(p);
    EXPECT_EQ(p->shove_count, 2);
    update_person(p);
    EXPECT_EQ(p->shove_count, 1);
    update_person(p);
    EXPECT_EQ(p->shove_count, 0);
    EXPECT_EQ(p->z, z + 512);  // a sixteenth of a straight step, times the speed
    // The person's own step cancels a pending shove.
    p->shove_count = 4;
    // The count goes from 4 to 0 in one update, where carrying out the shove would leave 3.
    p->flags2 |= THING_FLAG2_NO_SHOVE;
    update_person(p);
    EXPECT_EQ(p->shove_count, 0);
}

TEST_F(PersonUpdateTest, PanicRunsOutAndTheGroupComesBack) {
    // A panicking group of 128 or more comes back less 128, so 130 becomes 2; 5 is below that and
    // stays.
    const struct { uint8_t group, after; } cases[] = {{130, 2}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.group});
        Thing* p = add_person(1000, 1000);
        p->flags2 |= THING_FLAG2_PANIC;
        p->effective_group = c.group;
        // While the person panics, event_count is the number of updates left: with 2 the first
        // update keeps the flag and the second clears it.
        p->event_count = 2;
        p->state = ST_WANDER;
        update_person(p);
        EXPECT_TRUE(p->flags2 & THING_FLAG2_PANIC);
        update_person(p);
        EXPECT_FALSE(p->flags2 & THING_FLAG2_PANIC);
        EXPECT_EQ(p->effective_group, c.after);
        EXPECT_TRUE(p->flags & THING_FLAG_RESTART_COMMAND);
    }
}

TEST_F(PersonUpdateTest, TooManyBlockedStepsAndThePersonGivesUp) {
    Thing* p = add_person(1000, 1000);
    p->state = ST_WAIT;
    p->event_count = 8;
    update_person(p);
    EXPECT_FALSE(p->flags & THING_FLAG_LOST);
    // The limit lies between 8 and 9 for an ordinary person. Passing it also clears the count, so
    // that counting starts afresh.
    p->event_count = 9;
    update_person(p);
    EXPECT_TRUE(p->flags & THING_FLAG_LOST);
    EXPECT_EQ(p->event_count, 0);
    Thing* agent = add_person(2000, 1000);
    agent->flags |= THING_FLAG_PLAYER_AGENT;
    // An agent gives up much earlier: 3 is enough, where the other person still carried on at 8.
    agent->event_count = 3;
    update_person(agent);
    EXPECT_TRUE(agent->flags & THING_FLAG_LOST);
}

TEST_F(PersonUpdateTest, TheIdleRuleWaitsRestartsOrMovesOnInTheScript) {
    script({0, 144});
    Thing* agent = add_person(1000, 1000);
    agent->flags |= THING_FLAG_PLAYER_AGENT;
    update_person(agent);
    EXPECT_EQ(agent->state, ST_WAIT);
    EXPECT_EQ(agent->state_timer, 50);

    Thing* p = add_person(2000, 1000);
    p->first_command = p->comcur = 1;
    // The flag makes the idle rule start the current command again instead of moving on, so comcur
    // is still 1 after the update.
    p->flags |= THING_FLAG_RESTART_COMMAND;
    update_person(p);  // restarts command 1: wander
    EXPECT_EQ(p->state, ST_WANDER);
    EXPECT_EQ(p->comcur, 1);
    // ST_NONE is how a finished command looks to the idle rule; without the restart flag it now
    // follows next.
    p->state = ST_NONE;
    update_person(p);  // complete: on to command 2, which stops at once
    EXPECT_EQ(p->comcur, 2);
    update_person(p);  // the end of the list
    EXPECT_EQ(p->comcur, 0);
    EXPECT_EQ(p->state, ST_WAIT);
    EXPECT_EQ(p->state_timer, 100);

    // A current command past the level's commands is no command.
    Thing* damaged = add_person(3000, 1000);
    damaged->first_command = 1;
    // Only records 1 and 2 exist, so 900 must be rejected before it is used as an index. The wait
    // is then 50, as for a person without commands, and not the 100 given at the end of a list.
    damaged->comcur = 900;
    update_person(damaged);
    EXPECT_EQ(damaged->state, ST_WAIT);
    EXPECT_EQ(damaged->state_timer, 50);
}

TEST_F(PersonUpdateTest, AnAgentsScriptEndsAndTheAgentIsItsPlayersAgain) {
    script({144});
    Thing* agent = add_person(1000, 1000);
    agent->flags |= THING_FLAG_PLAYER_AGENT;
    agent->flags2 |= THING_FLAG2_RUN_COMMANDS;
    agent->first_command = agent->comcur = 1;
    // The agent's place in this table is what comcur is rebuilt from when the script ends: player
    // 1, slot 2 gives 6.
    players[1].agents[2] = agent->index;
    game_flags |= GAME_FLAG_AGENT_COMMANDS;
    update_person(agent);  // command 1 complete, no next: the script ends
    EXPECT_FALSE(agent->flags2 & THING_FLAG2_RUN_COMMANDS);
    EXPECT_FALSE(game_flags & GAME_FLAG_AGENT_COMMANDS);
    EXPECT_EQ(agent->comcur, 1 * 4 + 2);
    EXPECT_EQ(agent->first_command, 0);
    EXPECT_EQ(agent->state, ST_WAIT);
    // The table is global, so the slot is emptied to stop it naming this agent after the test.
    players[1].agents[2] = 0;
}

TEST_F(PersonUpdateTest, StatesWithoutAHandlerOnlyGetTheLight) {
    light_cell(3, 3, 90);
    for (uint16_t state : {2, 9, 20, 26, 33, 37, 46, 52, 55, 70}) {
        SCOPED_TRACE(state);
        Thing* p = add_person(3 * 256 + 5, 3 * 256 + 5);
        p->state = state;
        // The speed is there so that a state which did walk would show up as a change of z.
        p->speed = 512;
        const int32_t z = p->z;
        update_person(p);
        EXPECT_EQ(p->state, state);
        EXPECT_EQ(p->z, z);
        EXPECT_EQ(p->glow, 90);
    }
}

// An agent's comcur names its player and slot; coming out of panic it must not read that as a
// command of the level, neither here nor in the gas's own ending of the panic.
TEST_F(PersonUpdateTest, AnAgentOutOfPanicWaitsForOrdersAndRunsNoLevelCommand) {
    script({0, 0, 0, 0, 0});
    // Player 1, slot 3 gives 7, a value that must come through the panic unchanged.
    const uint16_t slot = 1 * 4 + 3;
    for (bool by_gas : {false, true}) {
        SCOPED_TRACE(by_gas);
        Thing* agent = add_person(1000, 1000);
        agent->flags |= THING_FLAG_PLAYER_AGENT;
        agent->comcur = slot;
        start_panic(agent);
        agent->state = ST_WANDER;
        if (by_gas) {
            end_panic(agent);
        } else {
            // One update is left, so the panic ends in the first turn of the loop below; the other
            // case has already ended it through end_panic.
            agent->event_count = 1;
        }
        for (int turn = 0; turn < 40; ++turn) {
            update_person(agent);
            // The test advances the turn itself, so the 40 updates run on successive turns and a
            // command started late would also be noticed.
            ++game_turn;
        }
        EXPECT_FALSE(agent->flags2 & THING_FLAG2_PANIC);
        EXPECT_EQ(agent->comcur, slot);
        EXPECT_EQ(agent->first_command, 0);
        EXPECT_EQ(agent->state, ST_WAIT);
        EXPECT_FALSE(agent->flags & THING_FLAG_RESTART_COMMAND);
    }
}

}  // namespace
