// Mission objectives: the rule of each kind, the stages of the success chain, the failure
// chain, the per-frame status with its open-mission slot, the banner and the blips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/missions.h"
#include "shell/object_text.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/group_counts.h"
#include "sim/objectives.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

// Groups 3, 4, 5 and 7 also appear below, for people who must belong to neither of these two.
constexpr uint8_t kAgentGroup = 1, kEnemyGroup = 2;

// The fixture sets up mission 1 on map 1, level 1, with a single player agent in the world. Tests
// make objectives with objective(), string them together with link_chain(), people the groups with
// member(), and then change the world with kill() or persuade() between evaluations.
class ObjectivesTest : public EffectWorldTest {
  public:
    void SetUp() override {
        EffectWorldTest::SetUp();
        // Zeroing the missions empties both chains and puts the stage at 0, so a test that links
        // just a success chain has no failure chain to run.
        std::memset(mission_table, 0, sizeof(Mission) * 3);
        missions = mission_table;
        mission_count = 3;
        current_mission = 1;
        map_number = 1;
        level_number = 1;
        // Numbering starts at 1 because index 0 stands for no objective: a chain ends at a next of
        // 0, and link_chain() relies on the same meaning.
        used_objective_count = 1;
        std::memset(slots_, 0, sizeof slots_);
        std::memset(results_, 0, sizeof results_);
        open_mission_slots = {slots_, results_};
        objective_display = {};
        objective_display.banner_text = "NO OBJECTIVE";
        std::memset(players, 0, sizeof(Player) * kMaxPlayers);
        local_player = 0;
        // With an agent count of 1, killing agent_ is enough to leave the player with no living
        // agent, which the frame status test uses.
        agent_count = 1;
        agent_ = add_thing(THING_TYPE_PERSON, 4, 10, 10);
        thing_at(agent_)->home_group = kAgentGroup;
        thing_at(agent_)->flags |= THING_FLAG_PLAYER_AGENT;
        players[0].controlled_agents[0] = agent_;
        // The lists and counts are cleared after the agent is added, so both groups start out
        // empty. Cases such as "group none living" depend on this.
        std::memset(thing_lists, 0, sizeof thing_lists);
        std::memset(group_counts, 0, sizeof group_counts);
    }

    // A mission objective of the kind; its index.
    uint16_t objective(uint16_t kind, int16_t target, uint8_t stage = 0, uint8_t count = 0) {
        // The map and level written here match map_number and level_number from SetUp(). An
        // objective with another level is left out of the mission, as a later test shows.
        const uint16_t i = used_objective_count++;
        Objective& o = used_objectives[i];
        o = Objective{};
        o.map = 1;
        o.level = 1;
        o.kind = kind;
        o.target = target;
        o.stage = stage;
        o.count = count;
        return i;
    }
    // Stores the first index in head and links each later one from its predecessor. The chain must
    // not be empty, because its first element is read at once. The last entry is not written to:
    // its next is still the 0 that objective() gave it.
    static void link_chain(uint16_t& head, std::initializer_list<uint16_t> chain) {
        head = *chain.begin();
        uint16_t last = 0;
        for (uint16_t i : chain) {
            if (last != 0) used_objectives[last].next = i;
            last = i;
        }
    }
    // A person of the group on the cell, pushed on the group's list.
    int16_t member(uint8_t group, int32_t cx = 30, int32_t cz = 30) {
        // New members go to the head of the group's list, so the last one added is the first one a
        // walk along the list meets. Tests of the nearest member use that to tell "nearest" from
        // "first on the list".
        const int16_t p = add_thing(THING_TYPE_PERSON, 4, cx, cz);
        Thing& t = *thing_at(p);
        t.home_group = t.effective_group = group;
        t.group_list_next = static_cast<int16_t>(thing_lists[kGroupListBase + group]);
        thing_lists[kGroupListBase + group] = static_cast<uint16_t>(p);
        // The count goes up here, but kill() does not bring it down again. A killed member differs
        // from a living one in its own state and flags alone.
        ++group_counts[group].living;
        return p;
    }
    // Marks the person and names its leader but leaves effective_group as it was. A test that
    // wants somebody to change sides has to set that field too.
    void persuade(int16_t person, int16_t by) {
        thing_at(person)->flags |= THING_FLAG_PERSUADED;
        thing_at(person)->leader = by;
    }
    // Sets the dead state and the destroyed flag together, so the person counts as dead whichever
    // of the two a rule looks at. It stays on its group's list.
    static void kill(int16_t person) {
        thing_at(person)->state = ST_DEAD;
        thing_at(person)->flags |= THING_FLAG_DESTROYED;
    }

    // Both arrays are reached through open_mission_slots and indexed by the current mission, which
    // is 1 here. Entry 1 of slots_ becomes 1 when the mission opens, and entry 1 of results_ holds
    // 1 for a win, -1 for a loss and 0 while undecided.
    int16_t slots_[kOpenMissionSlotCount];
    int16_t results_[kOpenMissionSlotCount];
    int16_t agent_ = 0;
};

TEST_F(ObjectivesTest, EachKindIsDoneByItsOwnRule) {
    struct Case {
        const char* name;
        uint16_t kind;
        // For GAME_OBJ_MEM_G_DEAD this is the number of dead members wanted. GAME_OBJ_ALL_G_USE_V
        // uses it for the group instead, since its target field is already taken by the 5 given
        // below.
        uint8_t count;
        // Sets up the world for the target group (kEnemyGroup) or person; returns the target.
        int16_t (*arrange)(ObjectivesTest&);
        // 1 for done and 0 for not done. The status check in the loop takes any non-zero value as
        // done, so a case that expects -1 would not fit this table.
        int32_t expected;
    };
    const Case cases[] = {
        {"dead target", GAME_OBJ_P_DEAD, 0,
         [](ObjectivesTest& t) {
             int16_t p = t.member(kEnemyGroup);
             kill(p);
             return p;
         },
         1},
        {"living target", GAME_OBJ_P_DEAD, 0,
         [](ObjectivesTest& t) { return t.member(kEnemyGroup); }, 0},
        {"group none living", GAME_OBJ_ALL_G_DEAD, 0,
         [](ObjectivesTest&) { return int16_t{kEnemyGroup}; }, 1},
        {"group one living", GAME_OBJ_ALL_G_DEAD, 0,
         [](ObjectivesTest& t) {
             t.member(kEnemyGroup);
             return int16_t{kEnemyGroup};
         },
         0},
        {"member count 0, group not empty", GAME_OBJ_MEM_G_DEAD, 0,
         [](ObjectivesTest& t) {
             // With 0 wanted, a living member is enough and nobody has to die. The next case shows
             // that the same count is not met by an empty group.
             t.member(kEnemyGroup);
             return int16_t{kEnemyGroup};
         },
         1},
        {"member count 0, empty group", GAME_OBJ_MEM_G_DEAD, 0,
         [](ObjectivesTest&) { return int16_t{kEnemyGroup}; }, 0},
        {"two of three dead, two wanted", GAME_OBJ_MEM_G_DEAD, 2,
         [](ObjectivesTest& t) {
             // The living member sits between the two dead ones on the list, so the count has to
             // carry on past it to reach 2.
             kill(t.member(kEnemyGroup));
             t.member(kEnemyGroup);
             kill(t.member(kEnemyGroup));
             return int16_t{kEnemyGroup};
         },
         1},
        {"persuaded by us", GAME_OBJ_PERSUADE_P, 0,
         [](ObjectivesTest& t) {
             int16_t p = t.member(kEnemyGroup);
             t.persuade(p, t.agent_);
             return p;
         },
         1},
        {"persuaded by another side", GAME_OBJ_PERSUADE_P, 0,
         [](ObjectivesTest& t) {
             int16_t p = t.member(kEnemyGroup);
             // The leader here is a person of group 7 without the player agent flag, so being
             // persuaded is not enough: who did it matters.
             t.persuade(p, t.member(7));
             return p;
         },
         0},
        {"persuade all: empty group", GAME_OBJ_PERSUADE_ALL_G, 0,
         [](ObjectivesTest&) { return int16_t{kEnemyGroup}; }, 1},
        {"persuade all: one free", GAME_OBJ_PERSUADE_ALL_G, 0,
         [](ObjectivesTest& t) {
             t.persuade(t.member(kEnemyGroup), t.agent_);
             t.member(kEnemyGroup);
             return int16_t{kEnemyGroup};
         },
         0},
        {"persuade all: persuaded or destroyed", GAME_OBJ_PERSUADE_ALL_G, 0,
         [](ObjectivesTest& t) {
             // One member is persuaded and the other destroyed. Neither is still free, so nobody
             // is left to persuade and the objective is done.
             t.persuade(t.member(kEnemyGroup), t.agent_);
             kill(t.member(kEnemyGroup));
             return int16_t{kEnemyGroup};
         },
         1},
        {"destroyed building", GAME_OBJ_DESTROY_OBJECT, 0,
         [](ObjectivesTest& t) {
             int16_t b = t.add_building(1, 40, 40, 41, 41);
             thing_at(b)->flags |= THING_FLAG_DESTROYED;
             return b;
         },
         1},
        {"standing building", GAME_OBJ_DESTROY_OBJECT, 0,
         [](ObjectivesTest& t) { return t.add_building(1, 40, 40, 41, 41); }, 0},
        {"neutralise one of the group", GAME_OBJ_PKILL_G, 0,
         [](ObjectivesTest& t) {
             // One of the two members stays alive. A single death satisfies this kind, where
             // GAME_OBJ_ALL_G_DEAD would go on waiting.
             t.member(kEnemyGroup);
             kill(t.member(kEnemyGroup));
             return int16_t{kEnemyGroup};
         },
         1},
        {"neutralise all: empty", GAME_OBJ_PKILL_ALL_G, 0,
         [](ObjectivesTest&) { return int16_t{kEnemyGroup}; }, 1},
        {"all use vehicle: empty", GAME_OBJ_ALL_G_USE_V, kEnemyGroup,
         [](ObjectivesTest&) { return int16_t{5}; }, 1},
        {"kinds without a rule", GAME_OBJ_USE_ITEM, 0, [](ObjectivesTest&) { return int16_t{0}; },
         0},
        {"a kind past 24", 30, 0, [](ObjectivesTest&) { return int16_t{0}; }, 0},
    };
    for (const Case& c : cases) {
        // Every case gets a world of its own, so people and counts from one case cannot decide the
        // next. This runs on top of the framework's own SetUp() and TearDown(), so both must stand
        // being called again.
        SetUp();
        // The world is arranged before the objective is made, because the target is often the
        // index of a person or building that arrange() has just created.
        const int16_t target = c.arrange(*this);
        const uint16_t o = objective(c.kind, target, 0, c.count);
        EXPECT_EQ(evaluate_objective(o, 0), c.expected) << c.name;
        EXPECT_EQ(used_objectives[o].status, c.expected ? kObjectiveDone : kObjectivePending)
            << c.name;
        TearDown();
    }
}

TEST_F(ObjectivesTest, AnAreaHoldsWhatIsStrictlyInsideItsRadius) {
    const uint16_t o = objective(GAME_OBJ_P_ARRIVES, agent_);
    // Objective coordinates are world positions shifted right by 8. The agent is at the middle of
    // cell 10, so x is 688128 >> 8 = 2688, and z is 64 more at 704512 >> 8 = 2752.
    used_objectives[o].x = static_cast<int16_t>((10 * 65536 + 32768) >> 8);
    used_objectives[o].z = static_cast<int16_t>((10 * 65536 + 32768 + 64 * 256) >> 8);
    used_objectives[o].radius = 1;           // 64 map units
    EXPECT_EQ(evaluate_objective(o, 0), 0);  // exactly 64 away: not inside
    // A radius of 2 reaches 128 map units, so the agent at a distance of 64 is now inside.
    used_objectives[o].radius = 2;
    EXPECT_EQ(evaluate_objective(o, 0), 1);
}

// The timer counts in the objective's radius field. The counter goes up before it is compared, so
// limits of -3, 0 and 1 are all met by the first evaluation, while a limit of 3 sees 1, 2 and then
// 3. On completion the counter goes back to 0.
TEST_F(ObjectivesTest, ATimerIsDoneWhenItsCounterReachesTheLimitAndStartsAgain) {
    const int16_t limits[] = {-3, 0, 1, 3};
    const int expected_evaluations[] = {1, 1, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const uint16_t o = objective(GAME_OBJ_TIME, limits[i]);
        // The bound of 10 ends the loop if a timer never completes, so the test then fails on the
        // count instead of hanging.
        int n = 1;
        while (evaluate_objective(o, 0) == 0 && n < 10) ++n;
        EXPECT_EQ(n, expected_evaluations[i]) << limits[i];
        EXPECT_EQ(used_objectives[o].radius, 0);
    }
}

// The evaluation that follows the death still answers 0, and -1 comes from the one after it. A
// caller that evaluates once after a death must not take the 0 as proof that everybody is well.
TEST_F(ObjectivesTest, AProtectObjectiveFailsOneEvaluationAfterAMemberDies) {
    const int16_t p = member(kEnemyGroup);
    const uint16_t o = objective(GAME_OBJ_PROTECT_G, kEnemyGroup);
    EXPECT_EQ(evaluate_objective(o, 0), 0);
    kill(p);
    EXPECT_EQ(evaluate_objective(o, 0), 0);
    EXPECT_EQ(evaluate_objective(o, 0), -1);
}

TEST_F(ObjectivesTest, TheSuccessChainAdvancesStageByStageToAWin) {
    const int16_t guard = member(kEnemyGroup);
    const int16_t target = member(3);
    // The two objectives have stages 0 and 1, so the second takes no part until the first is done.
    const uint16_t a = objective(GAME_OBJ_P_DEAD, guard, 0);
    const uint16_t b = objective(GAME_OBJ_PERSUADE_P, target, 1);
    link_chain(missions[1].success_chain, {a, b});
    EXPECT_EQ(evaluate_mission_objectives(1), 0);
    EXPECT_EQ(missions[1].stage, 0);
    EXPECT_STREQ(objective_display.banner_text, "ASSASSINATE");
    kill(guard);
    // The evaluation that completes stage 0 answers 0 and raises the stage to 1. The win comes
    // when the last stage is done, here after the target is persuaded.
    EXPECT_EQ(evaluate_mission_objectives(1), 0);
    EXPECT_EQ(missions[1].stage, 1);
    EXPECT_EQ(evaluate_mission_objectives(1), 0);
    EXPECT_STREQ(objective_display.banner_text, "PERSUADE");
    persuade(target, agent_);
    EXPECT_EQ(evaluate_mission_objectives(1), 1);
}

// GAME_OBJ_USE_ITEM evaluates to 0 each time, so its stage stays at 0. Other tests put it in the
// success chain for that reason: it keeps a mission from being won while they look at something
// else.
TEST_F(ObjectivesTest, AStageOfKindsWithoutARuleNeverAdvances) {
    const uint16_t a = objective(GAME_OBJ_USE_ITEM, 0, 0);
    link_chain(missions[1].success_chain, {a});
    for (int n = 0; n < 5; ++n) EXPECT_EQ(evaluate_mission_objectives(1), 0);
    EXPECT_EQ(missions[1].stage, 0);
}

// A failure objective whose condition holds makes the mission answer -1, yet its own status stays
// pending. Its message number is copied to mission_fail_text, here 7.
TEST_F(ObjectivesTest, TheFailureChainLosesTheMissionWithItsTextAndNeverLatches) {
    const int16_t hostage = member(4);
    const uint16_t win = objective(GAME_OBJ_USE_ITEM, 0);
    const uint16_t fail = objective(GAME_OBJ_P_DEAD, hostage);
    used_objectives[fail].message = 7;
    link_chain(missions[1].success_chain, {win});
    link_chain(missions[1].failure_chain, {fail});
    EXPECT_EQ(evaluate_mission_objectives(1), 0);
    kill(hostage);
    EXPECT_EQ(evaluate_mission_objectives(1), -1);
    EXPECT_EQ(used_objectives[fail].status, kObjectivePending);
    EXPECT_EQ(objective_display.mission_fail_text, 7);
}

// Both chains watch the same dead person, so the win and the loss come true in one evaluation. The
// answer is 1.
TEST_F(ObjectivesTest, AWinTakesPrecedenceOverAFailureInTheSameFrame) {
    const int16_t p = member(kEnemyGroup);
    kill(p);
    const uint16_t win = objective(GAME_OBJ_P_DEAD, p);
    const uint16_t fail = objective(GAME_OBJ_P_DEAD, p);
    link_chain(missions[1].success_chain, {win});
    link_chain(missions[1].failure_chain, {fail});
    EXPECT_EQ(evaluate_mission_objectives(1), 1);
}

// In the failure chain, kAllTogetherGroup in the stage field joins objectives into one condition.
// After a dies the answer is still 0, and it turns to -1 when b is dead as well, whereas the lone
// failure objective above loses the mission by itself.
TEST_F(ObjectivesTest, TheAllTogetherGroupFailsOnlyWhenEveryMemberHolds) {
    const int16_t a = member(4), b = member(5);
    const uint16_t win = objective(GAME_OBJ_USE_ITEM, 0);
    const uint16_t fa = objective(GAME_OBJ_P_DEAD, a, kAllTogetherGroup);
    const uint16_t fb = objective(GAME_OBJ_P_DEAD, b, kAllTogetherGroup);
    link_chain(missions[1].success_chain, {win});
    link_chain(missions[1].failure_chain, {fa, fb});
    kill(a);
    EXPECT_EQ(evaluate_mission_objectives(1), 0);
    kill(b);
    EXPECT_EQ(evaluate_mission_objectives(1), -1);
}

TEST_F(ObjectivesTest, ObjectivesOfAnotherMapOrLevelTakeNoPart) {
    const int16_t p = member(kEnemyGroup);
    const uint16_t here = objective(GAME_OBJ_P_DEAD, p);
    // This kind is never done, so if it counted, the stage could not finish. The win below shows
    // that an objective of level 2 is passed over while level 1 is played.
    const uint16_t elsewhere = objective(GAME_OBJ_USE_ITEM, 0);
    used_objectives[elsewhere].level = 2;
    link_chain(missions[1].success_chain, {here, elsewhere});
    kill(p);
    EXPECT_EQ(evaluate_mission_objectives(1), 1);
}

// The first argument of update_mission_status() resets the result and the second forces a win.
// With both 0 it opens the mission's slot, evaluates the chains and looks at whether the agents
// are alive.
TEST_F(ObjectivesTest, TheFrameStatusKeepsALossAndAllAgentsDeadLoseAnOpenMission) {
    const uint16_t win = objective(GAME_OBJ_USE_ITEM, 0);
    link_chain(missions[1].success_chain, {win});
    EXPECT_EQ(update_mission_status(0, 0), 0);
    EXPECT_EQ(slots_[1], 1);
    kill(agent_);
    EXPECT_EQ(update_mission_status(0, 0), -1);
    EXPECT_EQ(results_[1], -1);
    // Putting the state back does not undo the loss: the -1 kept in results_ decides the next
    // answer, until the call with the reset argument sets it to 0.
    thing_at(agent_)->state = 0;
    EXPECT_EQ(update_mission_status(0, 0), -1);  // once lost, lost until reset
    EXPECT_EQ(update_mission_status(1, 0), 0);
    EXPECT_EQ(results_[1], 0);
    EXPECT_EQ(update_mission_status(0, 1), 1);  // the developer keys force a win
    EXPECT_EQ(results_[1], 1);
}

// The second argument asks for a forced win, and still the answer is 0 and the slot is not opened.
// The camera check therefore comes before both.
TEST_F(ObjectivesTest, WhileTheCameraFollowsAThingTheStatusIsNotEvaluated) {
    sim_hooks.camera_follow_thing = [] { return int16_t{5}; };
    EXPECT_EQ(update_mission_status(0, 1), 0);
    EXPECT_EQ(slots_[1], 0);
}

// The statuses start as done and failed, and one objective is in each chain, so the test covers
// both chains and both kinds of leftover. The stage must go back to 0 with them, or the mission
// would resume at stage 3.
TEST_F(ObjectivesTest, ALevelStartClearsTheStageAndEveryStatus) {
    const uint16_t a = objective(GAME_OBJ_USE_ITEM, 0);
    const uint16_t f = objective(GAME_OBJ_USE_ITEM, 0);
    used_objectives[a].status = kObjectiveDone;
    used_objectives[f].status = kObjectiveFailed;
    link_chain(missions[1].success_chain, {a});
    link_chain(missions[1].failure_chain, {f});
    missions[1].stage = 3;
    slots_[1] = 1;
    results_[1] = -1;
    reset_mission_objectives();
    EXPECT_EQ(missions[1].stage, 0);
    EXPECT_EQ(used_objectives[a].status, 0);
    EXPECT_EQ(used_objectives[f].status, 0);
    EXPECT_EQ(results_[1], 0);
}

TEST_F(ObjectivesTest, BlipsMarkTargetsPointsAndNearestMembersButNotHiddenObjectives) {
    const int16_t guard = member(kEnemyGroup, 40, 40);
    // This member is farther from the agent than guard but comes first on the group's list, so a
    // blip at guard's position proves that distance decides.
    member(kEnemyGroup, 60, 60);
    const uint16_t kill_group = objective(GAME_OBJ_ALL_G_DEAD, kEnemyGroup);
    const uint16_t reach = objective(GAME_OBJ_P_ARRIVES, agent_);
    // Objective coordinates become world positions by a shift left of 8, so 100 * 256 here is
    // expected as 100 * 65536 in the blip.
    used_objectives[reach].x = 100 * 256;
    used_objectives[reach].z = 90 * 256;
    const uint16_t hidden = objective(GAME_OBJ_P_DEAD, guard);
    used_objectives[hidden].objective_flags = kObjectiveHidden;
    // The call with no objective and a second argument of 1 starts the blips afresh. The calls
    // after it add to them, and the hidden objective adds none, which leaves two.
    place_objective_blip(nullptr, 1);
    for (uint16_t o : {kill_group, reach, hidden}) place_objective_blip(&used_objectives[o], 0);
    ASSERT_EQ(objective_display.next_blip, 2);
    EXPECT_EQ(objective_display.blips[0].x, thing_at(guard)->x);
    EXPECT_EQ(objective_display.blips[0].period, 32);
    EXPECT_EQ(objective_display.blips[1].x, 100 * 65536);
    EXPECT_EQ(objective_display.highlighted_count, 1);
    EXPECT_TRUE(objective_display.objective_signal);
}

// A group's blip goes where the squad's own searches for the group would lead: to people
// persuaded over to it, past persuaded members when the objective is to persuade, and in a
// network game group 0 is the agents of every player taking part.
TEST_F(ObjectivesTest, AGroupBlipMarksTheMemberTheGroupSearchFinds) {
    enum Marked { FAR_MEMBER, CONVERT, OTHER_AGENT };
    struct Case {
        const char* what;
        uint16_t kind;
        bool network;
        Marked marked;
    };
    const Case cases[] = {
        {"kill: one persuaded over to the group counts", GAME_OBJ_ALL_G_DEAD, false, CONVERT},
        {"protect: the same", GAME_OBJ_PROTECT_G, false, CONVERT},
        {"persuade: a persuaded member is passed by", GAME_OBJ_PERSUADE_ALL_G, false, FAR_MEMBER},
        {"network group 0: the players' agents", GAME_OBJ_ALL_G_DEAD, true, OTHER_AGENT},
    };
    for (const Case& c : cases) {
        SetUp();
        // Seen from the agent on cell 10, the order by distance is convert on 11, near_member on
        // 12, other_agent on 40 and far_member on 60. Each case can then be decided only by which
        // people the search leaves out.
        const int16_t far_member = member(kEnemyGroup, 60, 60);
        const int16_t near_member = member(kEnemyGroup, 12, 12);
        persuade(near_member, agent_);
        // Someone of another group persuaded over to the enemy, nearest of all to the agent.
        const int16_t convert = member(5, 11, 11);
        thing_at(convert)->flags |= THING_FLAG_PERSUADED;
        // The convert stays on the list of group 5, so a walk along the enemy group's own list
        // would miss it. It is found through kPersonList and its effective_group.
        thing_at(convert)->effective_group = kEnemyGroup;
        thing_lists[kPersonList] = static_cast<uint16_t>(convert);
        const int16_t other_agent = member(3, 40, 40);
        thing_at(other_agent)->flags |= THING_FLAG_PLAYER_AGENT;
        // Player 1 owns group 3 and is the one player whose bit is set in active_players. In the
        // network case this makes other_agent the match, while agent_ of group 1 is not
        // considered.
        player_groups[1] = 3;
        active_players = 1u << 1;
        network_game = c.network ? 1 : 0;
        const uint16_t o = objective(c.kind, c.network ? 0 : kEnemyGroup);
        place_objective_blip(nullptr, 1);
        place_objective_blip(&used_objectives[o], 0);
        const int16_t expected = c.marked == FAR_MEMBER ? far_member
                                 : c.marked == CONVERT  ? convert
                                                        : other_agent;
        ASSERT_EQ(objective_display.next_blip, 1) << c.what;
        EXPECT_EQ(objective_display.blips[0].x, thing_at(expected)->x) << c.what;
        EXPECT_EQ(objective_display.blips[0].z, thing_at(expected)->z) << c.what;
        TearDown();
    }
    // These globals outlive the test, and the last case leaves network_game at 1, which would
    // change what later tests see.
    network_game = 0;
    active_players = 0;
    player_groups[1] = 0;
}

TEST_F(ObjectivesTest, TheBannerShowsTheObjectivesTextLineOrItsKindsText) {
    EXPECT_STREQ(objective_default_text(GAME_OBJ_DESTROY_OBJECT), "DESTROY BUILDING");
    // The odd words are the texts these kinds really return, and the test holds them as they are.
    // A kind beyond the table gives an empty string, not a null pointer.
    EXPECT_STREQ(objective_default_text(21), "poo5");
    EXPECT_STREQ(objective_default_text(25), "poo9");
    EXPECT_STREQ(objective_default_text(99), "");
    char line[] = "FREE THE HOSTAGE";
    object_text_lines[3] = line;
    Objective o{};
    o.kind = GAME_OBJ_P_DEAD;
    o.message = 3;
    set_objective_banner(o);
    EXPECT_STREQ(objective_display.banner_text, "FREE THE HOSTAGE");
    // With no line under the message number, the banner falls back on the text of the kind.
    // Clearing the entry also keeps the global table from pointing at line after the test has
    // returned.
    object_text_lines[3] = nullptr;
    set_objective_banner(o);
    EXPECT_STREQ(objective_display.banner_text, "ASSASSINATE");
}

// A level objective the scripts wait on: its status and a timer's counter stay from one
// evaluation to the next, in a network game as in a single-player one.
class LevelObjective : public ObjectivesTest, public ::testing::WithParamInterface<int> {
  public:
    // The parameter is written to network_game after the base SetUp(), so each test of this
    // fixture runs once with 0 and once with 1. Index 0 is left unused here as well.
    void SetUp() override {
        ObjectivesTest::SetUp();
        network_game = static_cast<uint8_t>(GetParam());
        used_lvl_objective_count = 1;
    }
    void TearDown() override {
        network_game = 0;
        cheat_flags &= ~CHEAT_FLAG_DEVELOPER_KEYS;
        sim_hooks = saved_hooks_;
        ObjectivesTest::TearDown();
    }
    // These entries go in used_lvl_objectives, and the tests evaluate them with 2 as the second
    // argument, where mission objectives use 0. Map and level stay at 0.
    static uint16_t level_objective(uint16_t kind, int16_t target) {
        const uint16_t i = used_lvl_objective_count++;
        used_lvl_objectives[i] = Objective{};
        used_lvl_objectives[i].kind = kind;
        used_lvl_objectives[i].target = target;
        return i;
    }

  private:
    // Copied when the fixture is constructed, before SetUp() runs, so TearDown() puts back the
    // hooks as they were before the test replaced any.
    SimHooks saved_hooks_ = sim_hooks;
};

// The counter in radius reads 1 after the first evaluation, and the limit of 3 is met on the
// third. From then on the done status answers 1, with no second count to 3.
TEST_P(LevelObjective, ATimerWithALimitOfSeveralEvaluationsCompletesAndStaysDone) {
    const uint16_t o = level_objective(GAME_OBJ_TIME, 3);
    EXPECT_EQ(evaluate_objective(o, 2), 0);
    EXPECT_EQ(used_lvl_objectives[o].radius, 1);
    EXPECT_EQ(evaluate_objective(o, 2), 0);
    EXPECT_EQ(evaluate_objective(o, 2), 1);
    EXPECT_EQ(used_lvl_objectives[o].status, kObjectiveDone);
    for (int later = 0; later < 3; ++later) EXPECT_EQ(evaluate_objective(o, 2), 1) << later;
}

TEST_P(LevelObjective, ADoneStatusStaysWhenTheWorldChangesBack) {
    const int16_t p = member(kEnemyGroup);
    const uint16_t o = level_objective(GAME_OBJ_DESTROY_OBJECT, p);
    EXPECT_EQ(evaluate_objective(o, 2), 0);
    thing_at(p)->flags |= THING_FLAG_DESTROYED;
    EXPECT_EQ(evaluate_objective(o, 2), 1);
    // The rule no longer holds once the flag is gone, so the second answer of 1 can come only from
    // the stored status.
    thing_at(p)->flags &= ~THING_FLAG_DESTROYED;
    EXPECT_EQ(evaluate_objective(o, 2), 1);
    EXPECT_EQ(used_lvl_objectives[o].status, kObjectiveDone);
}

// The developer key is one station's input: in a network game it would make that station's
// scripts part from the others'.
TEST_P(LevelObjective, TheDeveloperKeyForcesAnObjectiveOnlyOutsideANetworkGame) {
    // The person is alive, so the rule itself gives 0 and an answer of 1 can come only from the
    // key.
    const int16_t p = member(kEnemyGroup);
    const uint16_t o = level_objective(GAME_OBJ_P_DEAD, p);
    cheat_flags |= CHEAT_FLAG_DEVELOPER_KEYS;
    // Reports whatever key is asked about as held, so the test does not depend on which key the
    // code checks.
    sim_hooks.is_key_held = [](uint16_t) { return int32_t{1}; };
    sim_hooks.release_key = [](uint16_t) {};
    const int32_t forced = network_game ? 0 : 1;
    EXPECT_EQ(evaluate_objective(o, 2), forced);
    EXPECT_EQ(used_lvl_objectives[o].status, forced ? kObjectiveDone : kObjectivePending);
}

INSTANTIATE_TEST_SUITE_P(SingleAndNetwork, LevelObjective, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Network" : "SinglePlayer"; });

}  // namespace
