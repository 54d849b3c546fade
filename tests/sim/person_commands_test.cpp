/*
 * Runs short command scripts on people in a small world and checks the state, timers and targets
 * they end up with. process_person_commands starts the command that comcur points at,
 * run_state_handler plays the turns after it, and is_command_complete says whether the command is
 * over and, for commands against a group, may pick the next target itself. The command table, the
 * Thing pools and the group counts are shared globals, so tests set the counts by hand. A script
 * is added before its person, because the person is created with the command's index, and relist
 * follows the placing of people whose group lists are searched.
 */
#include "sim/person_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "nav/road_vehicle_fields.h"
#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/person_kinds.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/command_conditions.h"
#include "sim/command_opcodes.h"
#include "sim/person_combat.h"
#include "sim/person_states.h"
#include "tests/sim/script_world_fixture.h"

namespace {

class PersonCommandsTest : public ScriptWorldTest {
  protected:
    // A person of group 2 at (1000, 1000) whose script is the one command.
    Thing* run_one(const Command& c) {
        const uint16_t i = add(c);
        Thing* p = scripted(1000, 1000, 2, i);
        // Group searches walk the linked lists, so the lists are rebuilt once the person is placed
        // and before its command runs.
        relist();
        process_person_commands(p);
        return p;
    }
};

// One command and the fields expected after a single call of process_person_commands.
struct OpcodeCase {
    const char* name;
    Command command;
    uint16_t state;
    uint8_t sub_state;
    int16_t state_timer;
    int16_t think;  // timer and period
    uint8_t near_distance;
    int16_t goto_target;
};

// The fixed point (3000, 1000) lies 2000 units from the person at (1000, 1000), so a command that
// goes there has a real way to travel unless a test moves the point. The flags stay 0 and are set
// by the caller where needed.
Command with(uint8_t opcode, int16_t target, int16_t radius = 0, int16_t time = 0) {
    Command c{};
    c.opcode = opcode;
    c.target = target;
    c.x = 3000;
    c.z = 1000;
    c.radius = radius;
    c.time = time;
    return c;
}

TEST_F(PersonCommandsTest, EachOpcodeSetsThePersonUp) {
    constexpr int16_t kOther = 1;  // the first Thing: placed below before every case
    const OpcodeCase cases[] = {
        {"wander", with(COM_NONE, 0), ST_WANDER, 87, 9999, 5, 0, 0},
        {"go to point", with(COM_GO_TO_POINT, 0, 3), ST_GOTO_POINT, 0, -1, 0, 3, 0},
        {"go to person", with(COM_GO_TO_PERSON, kOther, 4), ST_GOTO_PERSON, 0, -1, 50, 4, kOther},
        {"persuade", with(COM_PERSUADE_PERSON, kOther), ST_PERSUADE_PERSON, 0, -1, 10, 10, kOther},
        {"block", with(COM_BLOCK_PERSON, kOther), ST_BLOCK_PERSON, 0, -1, 20, 2, kOther},
        {"scare", with(COM_SCARE_PERSON, kOther), ST_SCARE_PERSON, 0, -1, 50, 2, kOther},
        {"follow", with(COM_FOLLOW_PERSON, kOther), ST_FOLLOW_PERSON, 0, -1, 50, 0, kOther},
        {"support", with(COM_SUPPORT_PERSON, kOther), ST_SUPPORT_PERSON, 0, -1, 50, 3, kOther},
        {"protect", with(COM_PROTECT_PERSON, kOther), ST_PROTECT_PERSON, 0, -1, 50, 8, kOther},
        {"avoid group", with(COM_WAND_AVOID_GROUP, 3), ST_AVOID_GROUP, 20, -1, 5, 0, 0},
        {"wait until dead", with(COM_WAIT_P_V_DEAD, kOther), ST_WAIT, 51, -1, 0, 0, 0},
        {"wait for an objective", with(COM_WAIT_OBJ, 1), ST_WAIT, 128, -1, 0, 0, 0},
        {"wander until near", with(74, kOther), ST_WANDER, 74, -1, 10, 0, 0},
        {"wander until an objective", with(COM_WAND_OBJ, 1), ST_WANDER, 129, -1, 10, 0, 0},
        {"pause", with(COM_PAUSE, 0, 0, 77), ST_WAIT, 0, 77, 0, 0, 0},
        {"stop", with(COM_STOP, 0), ST_NONE, 0, 0, 0, 0, 0},
        {"within off", with(COM_WITHIN_OFF, 0), ST_NONE, 0, 0, 0, 0, 0},
        // Commands without an effect, and those past the last opcode, leave the state alone.
        {"hide", with(COM_HIDE, 0), ST_PROTECT_PERSON, 0, 0, 0, 0, 0},
        {"an until entry", with(COM_UNTIL_P_V_DEAD, kOther), ST_PROTECT_PERSON, 0, 0, 0, 0, 0},
        {"camera turn", with(COM_CAMERA_TURN, 512, 8), ST_PROTECT_PERSON, 0, 0, 0, 0, 0},
        {"opcode 146", with(146, 0), ST_PROTECT_PERSON, 0, 0, 0, 0, 0},
        {"opcode 255", with(255, 0), ST_PROTECT_PERSON, 0, 0, 0, 0, 0},
    };
    for (const OpcodeCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Emptying the pool makes the other person the first Thing again in each case, which the
        // targets in the table rely on. The command table is cut back to one entry along with it.
        reset_thing_pools();
        command_count = 1;
        ASSERT_EQ(scripted(5000, 5000, 3)->index, kOther);
        const uint16_t i = add(k.command);
        Thing* p = scripted(1000, 1000, 2, i);
        // The protect row expects this same state, but its state_timer of -1 and think timer of 50
        // tell it apart from a command that did nothing.
        p->state = ST_PROTECT_PERSON;  // what a command without an effect leaves
        process_person_commands(p);
        EXPECT_EQ(p->state, k.state);
        EXPECT_EQ(p->sub_state, k.sub_state);
        EXPECT_EQ(p->state_timer, k.state_timer);
        EXPECT_EQ(p->think_timer, k.think);
        // Timer and period agree except for plain wandering, where the first think comes after 5
        // turns and later ones every 50. Avoiding a group also starts at 5 but keeps 5 as its
        // period, hence the test on the state.
        EXPECT_EQ(p->think_period, k.think == 5 && k.state == ST_WANDER ? 50 : k.think);
        EXPECT_EQ(p->near_distance, k.near_distance);
        EXPECT_EQ(p->gotoTI, k.goto_target);
        // Setting a command up does not advance the script, not even for commands without an
        // effect.
        EXPECT_EQ(p->comcur, i);
    }
}

TEST_F(PersonCommandsTest, GoingToAPointAlreadyReachedIsDoneWithoutARoute) {
    // The point is moved to 50 units off on each axis, about 71 in a straight line, while a near
    // distance of 2 steps of 64 allows 128. The person is therefore there before it starts.
    Command c = with(COM_GO_TO_POINT, 0, 2);
    c.x = 1050;
    c.z = 1050;
    Thing* p = run_one(c);
    EXPECT_EQ(p->state, ST_NONE);
    // A route of 0 means none was taken up, and the command still counts as complete.
    EXPECT_EQ(p->route, 0);
    EXPECT_EQ(is_command_complete(p), 1);
}

TEST_F(PersonCommandsTest, AnUntilGroupTestsEveryEntryAndJumpsPastIt) {
    Command first = with(COM_UNTIL_TIME, 0);
    first.time = 9999;  // never
    Command second = with(COM_UNTIL_TIME, 0);
    second.time = 1;  // every test
    Command third = with(COM_UNTIL_TIME, 0);
    third.time = 5;
    // The layout is the command at head, its three conditions at head + 1 to head + 3, and the
    // command that follows the group at head + 4.
    const uint16_t head =
        chain({with(COM_GO_TO_POINT, 0), first, second, third, with(COM_WAIT_P_V_DEAD, 1)});
    for (uint16_t i = head + 1; i <= head + 3; ++i) commands[i].flags = kCommandCondition;
    // The head carries the until flag and the entries behind it the condition flag; together they
    // mark where the group begins and ends.
    commands[head].flags = kCommandUntil;
    Thing* p = scripted(1000, 1000, 2, head);
    process_person_commands(p);
    EXPECT_EQ(p->state, ST_NEXT_COMMAND);
    // The jump only moves comcur. ST_NEXT_COMMAND leaves the start of the wait to the following
    // call.
    EXPECT_EQ(p->comcur, head + 4);
    // COM_UNTIL_TIME keeps its number of tests in the command's own radius. The second entry
    // already held, yet the third went from 0 to 1, so the group is not cut short at the first
    // success.
    EXPECT_EQ(commands[head + 3].radius, 1);  // tested though an earlier entry held
    // Next turn the command behind the group runs.
    process_person_commands(p);
    EXPECT_EQ(p->state, ST_WAIT);
    // A waiting person keeps the opcode it waits on in sub_state.
    EXPECT_EQ(p->sub_state, COM_WAIT_P_V_DEAD);
}

TEST_F(PersonCommandsTest, AnUntilGroupThatDoesNotHoldLetsTheCommandRun) {
    Command never = with(COM_UNTIL_TIME, 0);
    never.time = 9999;
    const uint16_t head = chain({with(COM_GO_TO_POINT, 0, 1), never});
    commands[head].flags = kCommandUntil;
    commands[head + 1].flags = kCommandCondition;
    Thing* p = scripted(1000, 1000, 2, head);
    process_person_commands(p);
    // With no condition holding, the command at the head starts in the same call and comcur stays
    // on it.
    EXPECT_EQ(p->state, ST_GOTO_POINT);
    EXPECT_EQ(p->comcur, head);
}

TEST_F(PersonCommandsTest, WaitTimeEndsOnItsThirtiethTestSharedByEveryoneOnIt) {
    Command wait = with(COM_WAIT_TIME, 0);
    wait.time = 30;
    wait.radius = 12;  // a count left from before is started again
    const uint16_t i = add(wait);
    Thing* a = scripted(1000, 1000, 2, i);
    Thing* b = scripted(1100, 1000, 2, i);
    process_person_commands(a);
    // Starting the command clears the old count of 12; otherwise the wait would be over 12 tests
    // early.
    EXPECT_EQ(commands[i].radius, 0);
    // Counts the tests that fail, so the one that succeeds is added below: 29 failures and then
    // the 30th. Even numbers ask for a and odd ones for b. A count kept for each person would need
    // 59 tests, because a has its 30th turn only then. The limit of 100 keeps a wait that never
    // ends from hanging the test.
    int tests = 0;
    while (check_command_condition(i, (tests & 1) ? b : a) == 0 && tests < 100) ++tests;
    EXPECT_EQ(tests + 1, 30);
}

// A pause of N turns keeps its person waiting N turns after the one that started it, then the
// script goes on; one of 9999 turns waits on. An inverted pause is over at its first test.
TEST_F(PersonCommandsTest, APauseEndsOnItsLastTurnAndTheScriptGoesOn) {
    // A time of 0 ends on the same turn as a time of 1, since the first test comes one turn after
    // the start. The inverted row would otherwise run for 80 turns.
    struct Case {
        int16_t time;
        uint8_t flags;
        int32_t ends_on;  // turn after the start; 0: still waiting after 10100 turns
    } const cases[] = {{1, 0, 1}, {2, 0, 2},    {30, 0, 30},   {80, 0, 80},
                       {0, 0, 1}, {9999, 0, 0}, {12000, 0, 0}, {80, kCommandInvert, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "time " << k.time << " flags " << int{k.flags});
        Command pause = with(COM_PAUSE, 0, 0, k.time);
        pause.flags = k.flags;
        // The stop behind the pause gives the script somewhere to go on to.
        const uint16_t first = chain({pause, with(COM_STOP, 0)});
        Thing* p = scripted(1000, 1000, 2, first);
        process_person_commands(p);
        ASSERT_EQ(p->state, ST_WAIT);
        // The turn that started the pause is not counted, so the first run of the handler is turn
        // 1.
        int32_t turn = 1;
        for (; turn <= 10100; ++turn) {
            run_state_handler(p);
            if (p->state != ST_WAIT) break;
        }
        // A loop that ran out leaves turn at 10101, which is turned into the table's 0 for still
        // waiting.
        EXPECT_EQ(turn > 10100 ? 0 : turn, k.ends_on);
        if (k.ends_on == 0) continue;
        EXPECT_EQ(p->state, ST_NONE);
        // The end of the pause only drops the state to ST_NONE; comcur still names the pause until
        // the idle rule has run.
        EXPECT_EQ(p->comcur, first);
        run_state_handler(p);  // the idle rule moves on to the next command
        EXPECT_EQ(p->comcur, first + 1);
    }
}

TEST_F(PersonCommandsTest, SkipAndPlaceSpriteGoOnInTheSameTurn) {
    Command sprite = with(COM_PLACE_SPRITE, 0);
    sprite.x = 1200;
    sprite.z = 1300;
    const uint16_t first = chain({with(COM_SKIP, 0), sprite, with(COM_PAUSE, 0, 0, 9)});
    Thing* p = scripted(1000, 1000, 2, first);
    // Placing a sprite takes one record from the simple pool, so the difference counts how many
    // sprites the call placed.
    const uint16_t before = simple_things_in_use;
    process_person_commands(p);
    // One call passes the skip and the sprite and comes to rest on the pause, the first command in
    // the chain that takes time.
    EXPECT_EQ(p->comcur, first + 2);
    EXPECT_EQ(p->state, ST_WAIT);
    EXPECT_EQ(p->state_timer, 9);
    EXPECT_EQ(simple_things_in_use, before + 1);
}

TEST_F(PersonCommandsTest, LoopJumpsThroughNextCommandAndABadTargetGoesNowhere) {
    const uint16_t first = chain({with(COM_STOP, 0), with(COM_LOOP, 0)});
    // The target is an index in the whole command table, known only once chain has returned.
    commands[first + 1].target = static_cast<int16_t>(first);
    Thing* p = scripted(1000, 1000, 2, first + 1);
    process_person_commands(p);
    // The loop sets comcur and ends the turn; the stop it jumps to has not run yet.
    EXPECT_EQ(p->state, ST_NEXT_COMMAND);
    EXPECT_EQ(p->comcur, first);
    commands[first + 1].target = 3000;  // past the table
    // The good jump moved comcur, so the person is put back on the loop command before the second
    // try.
    p->comcur = first + 1;
    p->state = ST_NONE;
    process_person_commands(p);
    EXPECT_EQ(p->comcur, first + 1);
    EXPECT_EQ(p->state, ST_NONE);
    // The bad jump is counted once and leaves the person on the loop command with its state
    // unchanged.
    EXPECT_EQ(bad_index_count(WorldIndexKind::kCommand), 1u);
}

// Scripts from a damaged level: every one ends the turn without reading past the table.
TEST_F(PersonCommandsTest, CyclesAndDanglingLinksNeitherHangNorOverrun) {
    // The lists give each script's commands, flags and links by position; entries past the number
    // of commands are not read.
    struct Case {
        const char* name;
        std::initializer_list<Command> commands;
        uint8_t flags[3];
        uint16_t nexts[3];  // relative to the first; 0xFFFF: a dangling link
    } cases[] = {
        {"skips in a ring", {with(COM_SKIP, 0), with(COM_SKIP, 0)}, {0, 0}, {1, 0}},
        {"sprites in a ring", {with(COM_PLACE_SPRITE, 0)}, {0}, {0}},
        {"condition entries in a ring",
         {with(COM_UNTIL_TIME, 0), with(COM_UNTIL_TIME, 0)},
         {kCommandCondition, kCommandCondition},
         {1, 0}},
        {"an until group in a ring",
         {with(COM_GO_TO_POINT, 0), with(COM_UNTIL_TIME, 0), with(COM_UNTIL_TIME, 0)},
         {kCommandUntil, kCommandCondition, kCommandCondition},
         {1, 2, 1}},
        {"a skip to nowhere", {with(COM_SKIP, 0)}, {0}, {0xFFFF}},
        {"a condition entry to nowhere", {with(COM_UNTIL_TIME, 0)}, {kCommandCondition}, {0xFFFF}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const uint16_t first = chain(k.commands);
        for (size_t n = 0; n < k.commands.size(); ++n) {
            commands[first + n].flags = k.flags[n];
            // At 9999 the time conditions never hold, so no ring of conditions is left because one
            // of them came true.
            commands[first + n].time = 9999;
            commands[first + n].next =
                k.nexts[n] == 0xFFFF ? 0xFFFF : static_cast<uint16_t>(first + k.nexts[n]);
        }
        Thing* p = scripted(1000, 1000, 2, first);
        const uint16_t sprites = simple_things_in_use;
        process_person_commands(p);
        // A dangling link may stay in comcur as 0xFFFF, but no other index outside the table may.
        EXPECT_TRUE(p->comcur == 0xFFFF || p->comcur < command_count);
        // The ring of sprites places one on each pass, so this bound shows that the number of
        // commands run in one turn is capped.
        EXPECT_LE(simple_things_in_use, sprites + 300);
        // Cut short, the person waits a while before its script runs on.
        if (p->state == ST_WAIT) {
            EXPECT_EQ(p->state_timer, 100);
        }
        // Completion and the idle turn follow the same damaged links. Their results do not matter
        // here, only that both calls return.
        is_command_complete(p);
        idle_turn(p);
    }
    // The two counts are read after all the cases, so they show that each kind of damage was
    // reported at least once, not which script caused it.
    EXPECT_GT(bad_index_count(WorldIndexKind::kScriptCut), 0u);
    EXPECT_GT(bad_index_count(WorldIndexKind::kCommand), 0u);
}

TEST_F(PersonCommandsTest, KillMemberOfGroupRetargetsUntilEnoughAreLost) {
    Command kill = with(COM_KILL_MEM_GROUP, 6);
    kill.count = 3;
    const uint16_t i = add(kill);
    Thing* hunter = scripted(1000, 1000, 2, i);
    // The farther member is added first, so picking the other one shows a choice by distance (1000
    // against 3000) and not by order of creation.
    Thing* far = scripted(4000, 1000, 6);
    Thing* near = scripted(2000, 1000, 6);
    relist();
    process_person_commands(hunter);
    EXPECT_EQ(hunter->state, ST_KILL_PERSON);
    EXPECT_EQ(hunter->gotoTI, near->index);
    EXPECT_EQ(hunter->PTARG, static_cast<uint32_t>(near->index));
    // Someone else kills the nearest; the hunter takes on the next.
    near->flags |= THING_FLAG_DESTROYED;
    // The flag and the count are set by hand because no death is played out here. One loss is
    // short of the three the command asks for.
    group_counts[6].lost = 1;
    hunter->state = ST_NONE;
    // The call does two things: it answers 0 and, finding the hunter idle, sends it after the next
    // member.
    EXPECT_EQ(is_command_complete(hunter), 0);
    EXPECT_EQ(hunter->state, ST_KILL_PERSON);
    EXPECT_EQ(hunter->gotoTI, far->index);
    // The command ends on the group's count of losses, whoever caused them; far is still alive at
    // this point.
    group_counts[6].lost = 3;
    EXPECT_EQ(is_command_complete(hunter), 1);
}

TEST_F(PersonCommandsTest, KillingAWholeGroupMakesItAnEnemyAndStopsWhenNoneIsLeft) {
    Thing* hunter = run_one(with(COM_KILL_ALL_GROUP, 6));
    // Group 6 becomes an enemy through bit 6 of the mask, value 64, even though nobody was there
    // to attack.
    EXPECT_EQ(groups[2].enemy_groups, 1u << 6);
    EXPECT_EQ(hunter->state, ST_NONE);  // nobody of group 6 is there
    group_counts[6].living = 0;
    EXPECT_EQ(is_command_complete(hunter), 1);
}

TEST_F(PersonCommandsTest, FindGroupMemberTakesTheNearestLivingAndTheFirstOfEquals) {
    Thing* p = scripted(1000, 1000, 2);
    // Distances from p are 1 for the dead one, 100 for the one won over, 200 for the persuaded one
    // and 500 for both a and b, so each search below has just one right answer apart from the tie.
    Thing* dead = scripted(1001, 1000, 6);
    dead->state = ST_DEAD;
    Thing* a = scripted(1500, 1000, 6);
    Thing* b = scripted(500, 1000, 6);
    Thing* persuaded = scripted(1200, 1000, 6);
    persuaded->flags |= THING_FLAG_PERSUADED;
    Thing* won_over = scripted(1100, 1000, 9);
    won_over->flags |= THING_FLAG_PERSUADED;
    won_over->effective_group = 6;
    relist();
    // a and b stand equally far: the first of them on the group's list wins.
    int16_t first = 0;
    // The order of the list is read from the list itself and not assumed from the order of
    // creation.
    for (int32_t i = thing_lists[kGroupListBase + 6]; i != 0 && first == 0;
         i = thing_at(i)->group_list_next)
        if (i == a->index || i == b->index) first = static_cast<int16_t>(i);
    // With 1 as the last argument persuaded people are passed over, which leaves the tie at 500.
    // With 0 they count, and the nearest at 100 wins.
    EXPECT_EQ(find_group_member(p, 6, 1), first);
    EXPECT_EQ(find_group_member(p, 6, 0), won_over->index);
    // Without the persuaded flag this person is no longer found for group 6, although its
    // effective_group still says 6, and the search falls back to the one at 200.
    won_over->flags &= ~THING_FLAG_PERSUADED;
    EXPECT_EQ(find_group_member(p, 6, 0), persuaded->index);
    // A group with nobody in it and a number past the groups both give 0, the index that stands
    // for no Thing.
    EXPECT_EQ(find_group_member(p, 31, 0), 0);
    EXPECT_EQ(find_group_member(p, 99, 0), 0);
}

TEST_F(PersonCommandsTest, PersuadingAGroupIsCompleteWhenThePersuaderLeadsEnough) {
    Command c = with(COM_PERSUADE_MEM_GROUP, 6);
    c.count = 2;
    const uint16_t i = add(c);
    Thing* persuader = scripted(1000, 1000, 2, i);
    Thing* m1 = scripted(1200, 1000, 6);
    Thing* m2 = scripted(1400, 1000, 6);
    relist();
    process_person_commands(persuader);
    EXPECT_EQ(persuader->state, ST_PERSUADE_PERSON);
    EXPECT_EQ(persuader->gotoTI, m1->index);
    m1->flags |= THING_FLAG_PERSUADED;
    // A persuaded member counts only for the person it follows, so the flag and the leader are set
    // together.
    m1->leader = persuader->index;
    persuader->state = ST_NONE;
    EXPECT_EQ(is_command_complete(persuader), 0);
    EXPECT_EQ(persuader->state, ST_PERSUADE_PERSON);
    // Retargeting starts with a near distance of 5, where the command to persuade one person
    // starts with 10.
    EXPECT_EQ(persuader->near_distance, 5);
    EXPECT_EQ(persuader->gotoTI, m2->index);
    m2->flags |= THING_FLAG_PERSUADED;
    m2->leader = persuader->index;
    EXPECT_EQ(is_command_complete(persuader), 1);
    // The answer is a yes or no and not a head count: it is 1 with both members led, and 0 below
    // when only m1 still is. With -1 one member of the two is not enough.
    EXPECT_EQ(count_persuaded_members(6, persuader, -1), 1);
    m2->leader = 0;
    EXPECT_EQ(count_persuaded_members(6, persuader, -1), 0);
}

TEST_F(PersonCommandsTest, PingTakesThePersonOffTheMapAndBack) {
    Command off = with(COM_PING_EXIST, 0);
    // Inverted, the command takes the person off the map; without the flag it brings the person
    // back.
    off.flags = kCommandInvert;
    Thing* p = run_one(off);
    EXPECT_TRUE(p->flags2 & THING_FLAG2_OFF_MAPWHO);
    EXPECT_EQ(is_thing_on_mapwho(p), 0);
    // Set to a known value so that the return shows as exactly one more, from 4 to 5.
    group_counts[2].living = 4;
    p->comcur = add(with(COM_PING_EXIST, 0));
    process_person_commands(p);
    EXPECT_FALSE(p->flags2 & THING_FLAG2_OFF_MAPWHO);
    EXPECT_NE(is_thing_on_mapwho(p), 0);
    EXPECT_EQ(group_counts[2].living, 5);
    EXPECT_EQ(p->state, ST_NONE);
    // Coming back once more changes nothing.
    p->comcur = add(with(COM_PING_EXIST, 0));
    process_person_commands(p);
    EXPECT_EQ(group_counts[2].living, 5);
}

TEST_F(PersonCommandsTest, HardAsAgentTakesTheAgentsRowWithThePersonsMods) {
    const uint16_t i = add(with(COM_HARD_AS_AGENT, 0));
    Thing* p = scripted(1000, 1000, 2, i);
    // The mods are packed as levels of three bits each, here 1, 2, 3 and 1 from the lowest up.
    p->mods = static_cast<uint16_t>(1 | (2 << 3) | (3 << 6) | (1 << 9));
    process_person_commands(p);
    const PersonKindDef& k = person_kinds[1];
    // The level 3 in bits 6 to 8 adds three halves of the base: a base of 100 would give 250.
    EXPECT_EQ(p->weapon_energy, k.base_energy + ((3 * k.base_energy) >> 1));
    EXPECT_EQ(p->weapon_energy_max, p->weapon_energy);
    EXPECT_EQ(p->shield, k.base_shield + (k.base_shield >> 1));
    // The sum is 11, so eleven eighths are added to the base: a base of 80 would give 80 + 110 =
    // 190.
    EXPECT_EQ(p->health, k.base_health + ((k.base_health * (6 + 1 + 2 + 2)) >> 3));
    EXPECT_EQ(p->max_health, p->health);
    EXPECT_EQ(p->reserve, k.base_reserve);
    EXPECT_EQ(p->state, ST_NONE);
}

// Every state that closes in to fire keeps the weapon's reach in steps of 64: the reach of a
// thrown weapon grows with the arms, and a rider of a gun vehicle reaches as far as its gun.
TEST_F(PersonCommandsTest, AFightersNearDistanceIsItsWeaponsReach) {
    struct Case {
        const char* name;
        uint8_t weapon;
        uint16_t arms;
        bool rides_gun_vehicle;
        uint8_t near_distance;
    };
    // The products are taken before the shift: 1280 gives 20, 1530 gives 23, 2550 gives 39 and
    // 6144 gives 96.
    const Case cases[] = {
        {"uzi", 1, 0, false, 5 * 256 >> 6},
        {"grenade", 6, 0, false, 6 * 3 * 85 >> 6},
        {"grenade, arms level 2", 6, 2, false, 6 * 5 * 85 >> 6},
        {"uzi in a gun vehicle", 1, 0, true, 512 * 12 >> 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The same reach has to come out of three separate ways into a fight, two through the
        // script and one through save_victim.
        for (const char* way : {"kill", "destroy building", "save victim"}) {
            SCOPED_TRACE(way);
            reset_thing_pools();
            command_count = 1;
            Thing* victim = scripted(5000, 5000, 3);
            // Compared as a string, because == on the plain pointers would compare addresses.
            const std::string w = way;
            const uint16_t i =
                add(with(w == "kill" ? COM_KILL_PERSON : COM_DESTROY_BUILDING, victim->index));
            Thing* p = scripted(1000, 1000, 2, w == "save victim" ? 0 : i);
            // Weapon numbers start at 1 and their bits at 0, so weapon 6 is bit 5.
            p->weapons = 1u << (k.weapon - 1);
            p->current_weapon = k.weapon;
            p->mods = static_cast<uint16_t>(k.arms << 3);
            if (k.rides_gun_vehicle) {
                // A person record is turned into a hover vehicle by its type and subtype. The
                // rider needs both the flag and the index to count as inside it.
                Thing* v = add_person(1000, 1000);
                v->type = THING_TYPE_VEHICLE;
                v->subtype = VEHICLE_HOVER;
                p->flags |= THING_FLAG_IN_VEHICLE;
                p->vehicle = v->index;
            }
            if (w == "save victim") {
                p->state = ST_INIT_SAVE_VICTIM;
                save_victim(p);
            } else {
                process_person_commands(p);
            }
            EXPECT_EQ(p->near_distance, k.near_distance);
        }
    }
}

TEST_F(PersonCommandsTest, BadTargetsLeaveThePersonAsItWas) {
    // The targets are bad in different ways: past a table, negative, zero, or not a weapon or
    // group number.
    const Command bad[] = {
        with(COM_KILL_PERSON, 1000),   with(COM_GO_TO_PERSON, -4),   with(COM_GET_ITEM, 7),
        with(COM_USE_VEHICLE, 1200),   with(COM_PROTECT_PERSON, 0),  with(COM_USE_WEAPON, 40),
        with(COM_SELECT_WEAPON, 0x77), with(COM_KILL_MEM_GROUP, 99), with(COM_UNTRUCE_GROUP, 40),
    };
    for (const Command& c : bad) {
        SCOPED_TRACE(int{c.opcode});
        const uint16_t i = add(c);
        Thing* p = scripted(1000, 1000, 2, i);
        p->state = ST_WAIT;
        p->current_weapon = 1;
        process_person_commands(p);
        // Either state will do, as long as no action has begun; the checks on gotoTI and the
        // weapon hold for every row.
        EXPECT_TRUE(p->state == ST_WAIT || p->state == ST_NONE);
        EXPECT_EQ(p->gotoTI, 0);
        EXPECT_EQ(p->current_weapon, 1);
    }
    EXPECT_EQ(groups[2].truce_groups, 0u);
}

TEST_F(PersonCommandsTest, AnAgentRunsNoScriptUnlessToldAndEndsItsScriptAtTheEnd) {
    const uint16_t i = add(with(COM_PAUSE, 0, 0, 9));
    Thing* agent = scripted(1000, 1000, 1, 1);  // comcur: player 0, slot 1
    agent->flags |= THING_FLAG_PLAYER_AGENT;
    // An agent's comcur names its place in the player's agent table and not a command, so the
    // table has to point back at it.
    players[0].agents[1] = agent->index;
    process_person_commands(agent);
    EXPECT_EQ(agent->state, ST_NONE);
    agent->flags2 |= THING_FLAG2_RUN_COMMANDS;
    agent->comcur = i;
    process_person_commands(agent);
    EXPECT_EQ(agent->state, ST_WAIT);
    // A comcur of 0 is the end of a script.
    agent->comcur = 0;
    process_person_commands(agent);
    EXPECT_FALSE(agent->flags2 & THING_FLAG2_RUN_COMMANDS);
    EXPECT_EQ(agent->state, ST_WAIT);
    EXPECT_EQ(agent->state_timer, 50);
    // The script had overwritten the slot number in comcur. At the end it is put back, so the
    // agent is tied to player 0, slot 1 again.
    EXPECT_EQ(agent->comcur, 1);
    // The player table is global, so the entry is cleared for the tests that follow.
    players[0].agents[1] = 0;
}

TEST_F(PersonCommandsTest, ADeadPersonRunsNothing) {
    const uint16_t i = add(with(COM_PAUSE, 0, 0, 9));
    Thing* p = scripted(1000, 1000, 2, i);
    // Only the flag marks this person as dead. The call itself has to bring the state into line
    // and drop the target and the trigger.
    p->flags |= THING_FLAG_DESTROYED | THING_FLAG_TRIGGER;
    p->TARG2 = 5;
    process_person_commands(p);
    EXPECT_EQ(p->state, ST_DEAD);
    EXPECT_EQ(p->TARG2, 0);
    EXPECT_FALSE(p->flags & THING_FLAG_TRIGGER);
}

}  // namespace
