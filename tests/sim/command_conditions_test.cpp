/*
 * Checks what check_command_condition answers for the conditions of scripted commands: death,
 * persuasion, time, nearness, arrival and being seen. A test fills in a Command, adds it to the
 * command table and asks about it by its index, with the person who carries it out where one
 * matters. The answers come from the people placed in the world, the counters in group_counts and
 * the network settings, so the tests set those first. relist() is called after people are added
 * and before a condition that goes through a group's list.
 */
#include "sim/command_conditions.h"

#include <gtest/gtest.h>

#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/sim_hooks.h"
#include "tests/sim/script_world_fixture.h"

namespace {

class CommandConditionsTest : public ScriptWorldTest {
  protected:
    // Adds a fresh copy of the command at each call, so nothing the check writes into a command
    // carries over to the next call. Tests of the running count add the command once and keep its
    // index instead.
    int32_t test(const Command& c, Thing* person = nullptr) {
        const uint16_t i = add(c);
        return check_command_condition(i, person);
    }
    // Takes the command by value, so the caller's own stays as it was.
    static Command inverted(Command c) {
        c.flags |= kCommandInvert;
        return c;
    }
};

TEST_F(CommandConditionsTest, TheInvertRuleByFamily) {
    Thing* dead = scripted(1000, 1000, 2);
    dead->state = ST_DEAD;
    Thing* alive = scripted(1200, 1000, 2);
    Thing* persuaded = scripted(1400, 1000, 2);
    persuaded->flags |= THING_FLAG_PERSUADED;
    // The group conditions on death read these counters, so groups 4 and 5 need no people: 4
    // counts as dead and 5 does not.
    group_counts[4].living = 0;
    group_counts[5].living = 2;
    struct Case {
        uint8_t opcode;
        int16_t target;
        bool invert;
        int32_t expected;
    } cases[] = {
        // The death conditions answer 1 whenever they hold, inverted or not.
        {COM_WAIT_P_V_DEAD, dead->index, false, 1},
        {COM_WAIT_P_V_DEAD, dead->index, true, 1},
        {COM_WAIT_P_V_DEAD, alive->index, false, 0},
        {COM_WAIT_P_V_DEAD, alive->index, true, 1},
        {COM_WAND_P_V_DEAD, dead->index, false, 1},
        {COM_UNTIL_P_V_DEAD, alive->index, false, 0},
        {COM_WAIT_ALL_G_DEAD, 4, true, 1},
        {COM_WAIT_ALL_G_DEAD, 5, false, 0},
        // The others are plainly negated.
        {COM_WAIT_P_PERSUADED, persuaded->index, false, 1},
        {COM_WAIT_P_PERSUADED, persuaded->index, true, 0},
        {COM_WAIT_P_PERSUADED, alive->index, true, 1},
        {COM_WAIT_OBJECT_DESTROYED, alive->index, false, 0},
        // The mission conditions never hold.
        {COM_WAIT_MISSION_SUCC, 0, false, 0},
        {COM_WAIT_MISSION_SUCC, 0, true, 1},
        {COM_WAIT_MISSION_START + kUntilOffset, 0, true, 1},
        // Opcodes 0 to 2 answer 0; commands that are no condition answer the invert flag.
        {COM_NONE, 0, true, 0},
        {COM_GO_TO_POINT, 0, true, 0},
        {COM_GO_TO_PERSON, 0, false, 0},
        {COM_GO_TO_PERSON, 0, true, 1},
        {COM_LOOP, 0, true, 1},
        {200, 0, true, 1},
        // The objective conditions are never inverted (no objective is met here).
        {COM_WAIT_OBJ, 1, true, 0},
        {COM_UNTIL_OBJ, 1, false, 0},
    };
    for (const Case& k : cases) {
        Command c = command(k.opcode, k.target);
        if (k.invert) c.flags |= kCommandInvert;
        EXPECT_EQ(test(c, alive), k.expected)
            << "opcode " << int{k.opcode} << " target " << k.target << " invert " << k.invert;
    }
}

TEST_F(CommandConditionsTest, TimeCountsItsTestsInTheCommandAndStartsAgain) {
    Command c = command(COM_WAIT_TIME);
    c.time = 3;
    const uint16_t i = add(c);
    Thing* a = scripted(1000, 1000, 2);
    Thing* b = scripted(2000, 1000, 2);
    // Two people sharing the command share its count.
    EXPECT_EQ(check_command_condition(i, a), 0);
    EXPECT_EQ(check_command_condition(i, b), 0);
    EXPECT_EQ(check_command_condition(i, a), 1);
    // The count is kept in the command's radius. The third test reached the limit of 3 and put it
    // back to 0, so b's next test is the first of a new round and answers 0.
    EXPECT_EQ(commands[i].radius, 0);
    EXPECT_EQ(check_command_condition(i, b), 0);
}

TEST_F(CommandConditionsTest, TimeLimitsOfOneAndOfNever) {
    Command every = command(COM_UNTIL_TIME);
    every.time = 1;
    const uint16_t e = add(every);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(check_command_condition(e, nullptr), 1);
    Command never = command(COM_WAND_TIME);
    never.time = 9999;
    // A radius other than 0 shows that the limit of 9999 does not count at all: the 7 must still
    // be there after the test.
    never.radius = 7;
    const uint16_t v = add(never);
    EXPECT_EQ(check_command_condition(v, nullptr), 0);
    EXPECT_EQ(commands[v].radius, 7);
    commands[v].flags |= kCommandInvert;
    EXPECT_EQ(check_command_condition(v, nullptr), 1);
    // Holding, an inverted time condition still answers 1.
    Command once = inverted(command(COM_WAIT_TIME));
    once.time = 1;
    EXPECT_EQ(test(once), 1);
}

TEST_F(CommandConditionsTest, NearMeasuresFromThePersonToAThingOrSimpleThing) {
    Thing* p = scripted(1000, 1000, 2);
    Thing* t = scripted(1000 + 127, 1000, 3);
    const int16_t s = allocate_simple_thing();
    // Positions are held in 1/256 of a map unit, hence the shift.
    simple_thing_at(s)->x = (1000 + 200) << 8;
    simple_thing_at(s)->z = 1000 << 8;
    Command near = command(COM_WAIT_P_V_I_NEAR, t->index);
    near.radius = 2;  // 128 map units
    EXPECT_EQ(test(near, p), 1);
    near.target = s;
    EXPECT_EQ(test(near, p), 0);
    // A radius step is 64 map units, so 4 reaches 256 and takes in the simple thing 200 away,
    // which 2 (128) did not.
    near.radius = 4;
    EXPECT_EQ(test(near, p), 1);
}

TEST_F(CommandConditionsTest, MemberCountsComparedAfterEachEntryOfTheList) {
    Thing* p = scripted(1000, 1000, 2);
    Command c = command(COM_WAIT_MEM_G_NEAR, 6);
    c.radius = 4;
    c.count = 0;
    relist();
    // The count is compared only after an entry has been looked at, so with no entries even a
    // count of 0 does not hold.
    EXPECT_EQ(test(c, p), 0);  // an empty list
    Thing* gone = scripted(9000, 9000, 6);
    gone->flags |= THING_FLAG_DESTROYED;
    relist();
    EXPECT_EQ(test(c, p), 1);  // count 0 holds at the first entry, even a destroyed one
    c.count = 1;
    EXPECT_EQ(test(c, p), 0);
    // 100 map units from p and so inside the radius of 4 (256), while the destroyed member at 9000
    // is far outside it.
    scripted(1100, 1000, 6);
    relist();
    EXPECT_EQ(test(c, p), 1);
    c.opcode = COM_WAIT_ALL_G_NEAR;
    EXPECT_EQ(test(c, p), 1);  // the destroyed member is passed over
}

TEST_F(CommandConditionsTest, RectangleEdgesAreOpenForCountsAndClosedForAll) {
    Command c = command(COM_WAIT_MEM_G_ARRIVE, 6, 100, 100);
    c.flags = kCommandRectangle;
    // With the rectangle flag, radius and time hold the far corner, so this one runs from (100,
    // 100) to (300, 300) and neither field is a distance or a limit.
    c.radius = 300;  // x2
    c.time = 300;    // z2
    c.count = 1;
    // x = 100 lies exactly on the side. The count and the single Thing leave it out, and the
    // condition on the whole group takes it in.
    Thing* edge = scripted(100, 200, 6);
    relist();
    EXPECT_EQ(test(c), 0);
    c.opcode = COM_WAIT_ALL_G_ARRIVE;
    EXPECT_EQ(test(c), 1);
    c.opcode = COM_WAIT_P_V_I_ARRIVES;
    c.target = edge->index;
    EXPECT_EQ(test(c), 0);
    edge->x = 101 << 8;
    EXPECT_EQ(test(c), 1);
    edge->flags |= THING_FLAG_DESTROYED;
    EXPECT_EQ(test(c), 0);  // a destroyed Thing never arrives
    c.opcode = COM_WAIT_ALL_G_ARRIVE;
    c.target = 6;
    EXPECT_EQ(test(c), 0);  // nobody left to arrive
}

TEST_F(CommandConditionsTest, GroupCountersDecideDeadAndPersuaded) {
    group_counts[7].lost = 3;
    group_counts[7].living = 2;
    group_counts[7].persuaded = 2;
    Command c = command(COM_WAIT_MEM_G_DEAD, 7);
    c.count = 3;
    EXPECT_EQ(test(c), 1);
    c.count = 4;
    EXPECT_EQ(test(c), 0);
    c.opcode = COM_WAIT_MEM_G_PERSUADED;
    c.count = 2;
    EXPECT_EQ(test(c), 1);
    c.opcode = COM_WAIT_ALL_G_PERSUADED;
    EXPECT_EQ(test(c), 1);
    // Two persuaded no longer cover three living, so the condition on the whole group fails.
    group_counts[7].living = 3;
    EXPECT_EQ(test(c), 0);
}

TEST_F(CommandConditionsTest, MissingTargetsHoldNothingAndAreReported) {
    Thing* p = scripted(1000, 1000, 2);
    const Command bad[] = {
        command(COM_WAIT_P_V_DEAD, 1000),   command(COM_WAIT_P_V_I_NEAR, -1500),
        command(COM_WAIT_MEM_G_DEAD, 99),   command(COM_WAIT_ALL_G_DEAD, -1),
        command(COM_WAIT_MEM_G_NEAR, 32),   command(COM_WAIT_P_V_I_ARRIVES, 2000),
        command(COM_UNTIL_G_NOT_SEEN, 200),
    };
    for (const Command& c : bad) EXPECT_EQ(test(c, p), 0) << int{c.opcode};
    // Command numbers past the end of the table are answered with 0 as well.
    EXPECT_EQ(check_command_condition(command_count + 40, p), 0);
    EXPECT_EQ(check_command_condition(0xFFFF, p), 0);
    EXPECT_GT(bad_index_count(WorldIndexKind::kThing), 0u);
    EXPECT_GT(bad_index_count(WorldIndexKind::kGroup), 0u);
    EXPECT_GT(bad_index_count(WorldIndexKind::kCommand), 0u);
}

// At file scope because the camera hook is a lambda without captures; the test moves the camera by
// changing these.
int32_t camera_at_x = 0, camera_at_z = 0;

TEST_F(CommandConditionsTest, NotSeenUsesTheViewAloneAndInNetworkGamesOnlyTheGroupsEnd) {
    sim_hooks.camera_point = [](int32_t* x, int32_t* z) {
        *x = camera_at_x;
        *z = camera_at_z;
    };
    scripted(5000, 5000, 8);
    group_counts[8].living = 1;
    relist();
    const Command c = command(COM_UNTIL_G_NOT_SEEN, 8);
    camera_at_x = 5000 + 2000;  // inside 2304 map units at zoom 256
    camera_at_z = 5000;
    EXPECT_EQ(test(c), 0);
    EXPECT_EQ(test(inverted(c)), 1);
    camera_at_x = 5000 + 2400;
    EXPECT_EQ(test(c), 1);
    EXPECT_EQ(test(inverted(c)), 0);
    // The camera is one station's own: in a network game the group always counts as seen.
    network_game = 1;
    EXPECT_EQ(test(c), 0);
    EXPECT_EQ(test(inverted(c)), 1);
    // Once nobody in the group is living the condition holds without the camera, and as with the
    // death conditions inverting it still gives 1.
    group_counts[8].living = 0;
    EXPECT_EQ(test(c), 1);
    EXPECT_EQ(test(inverted(c)), 1);
}

TEST_F(CommandConditionsTest, InNetworkGamesGroupZeroCountsEveryPlayersAgents) {
    network_game = 1;
    // Bits 0 and 2 are set, so players 0 and 2 take part and their groups 10 and 12 are counted
    // together.
    active_players = 0b101;
    player_groups[0] = 10;
    player_groups[2] = 12;
    scripted(1000, 1000, 10);
    scripted(1010, 1000, 11);  // player 1 takes no part
    scripted(1020, 1000, 12);
    relist();
    Command c = command(COM_WAIT_MEM_G_ARRIVE, 0, 1000, 1000);
    c.radius = 2;
    c.count = 2;
    EXPECT_EQ(test(c), 1);
    // All three people stand within 128 map units of the point, but the one in group 11 is not
    // counted, so the total stops at 2.
    c.count = 3;
    EXPECT_EQ(test(c), 0);
    network_game = 0;
    c.count = 1;
    EXPECT_EQ(test(c), 0);  // outside network games group 0 is group 0
}

}  // namespace
