// What happens in the world reaches the counts that the debrief and the network score line
// read: the squad's kills by the victim's class, its persuasions (a release takes one back),
// its lost agents, and in a network game the kills of each player's agents.
#include <gtest/gtest.h>

#include "frontend/campaign_state.h"
#include "mission_ui/message_ticker.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/damage.h"
#include "sim/person_death.h"
#include "sim/persuasion.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_scripts.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int16_t kDeadly = 30000;

std::vector<Thing*> squad() {
    std::vector<Thing*> agents;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && (t->flags & THING_FLAG_PLAYER_AGENT))
            agents.push_back(t);
        return true;
    });
    return agents;
}

class MissionTalliesTest : public LockstepTest {
  protected:
    void SetUp() override {
        LockstepTest::SetUp();
        // An earlier mission's figures must not pass for this one's.
        clear_mission_stats();
    }
};

TEST_F(MissionTalliesTest, TheSquadsKillsCountByTheVictimsClass) {
    start_demo_mission(false);
    const MissionStats* stats = current_mission_stats();
    ASSERT_NE(stats, nullptr);
    const std::vector<Thing*> agents = squad();
    ASSERT_FALSE(agents.empty());
    // The guards, each made a person of a kind of another class before the squad kills it.
    const struct {
        int16_t victim;
        uint8_t kind;
        int counter;
    } kills[] = {{fixtures::kDemoPatrolGuard, 4, 0},
                 {fixtures::kDemoSentry, 8, 2},
                 {fixtures::kDemoRover, 3, 4}};
    for (const auto& k : kills) {
        Thing* victim = saved_person(k.victim);
        ASSERT_NE(victim, nullptr);
        victim->subtype = k.kind;
        const uint16_t before = stats->counts[k.counter];
        damage_thing(victim->index, kDeadly, 0, 0, 0, agents[0]->index, DAMAGE_UZI);
        ASSERT_TRUE(victim->flags & THING_FLAG_DESTROYED);
        EXPECT_EQ(stats->counts[k.counter], before + 1) << "kind " << int{k.kind};
    }
    EXPECT_EQ(stats->counts[0] + stats->counts[2] + stats->counts[4], 3);
    EXPECT_EQ(stats->agents_lost, 0);
}

TEST_F(MissionTalliesTest, PersuasionsCountAndAReleaseTakesOneBack) {
    start_demo_mission(false);
    const MissionStats* stats = current_mission_stats();
    ASSERT_NE(stats, nullptr);
    const std::vector<Thing*> agents = squad();
    ASSERT_FALSE(agents.empty());
    // A civilian of kind 4 (the first class) and one made of kind 1, counted twice.
    Thing* civilian = saved_person(fixtures::kDemoStroller);
    Thing* kind_one = saved_person(fixtures::kDemoKeeper);
    ASSERT_TRUE(civilian && kind_one);
    civilian->subtype = 4;
    kind_one->subtype = 1;
    persuade_target(civilian, agents[0], 0);
    EXPECT_EQ(stats->counts[1], 1);
    persuade_target(kind_one, agents[0], 0);
    EXPECT_EQ(stats->counts[5], 1);
    EXPECT_EQ(stats->persuasions, 1);
    release_follower(kind_one);
    EXPECT_EQ(stats->counts[5], 0);
    EXPECT_EQ(stats->persuasions, 0);
    EXPECT_EQ(stats->counts[1], 1);
}

TEST_F(MissionTalliesTest, ALostAgentCountsOnce) {
    start_demo_mission(false);
    const MissionStats* stats = current_mission_stats();
    ASSERT_NE(stats, nullptr);
    const std::vector<Thing*> agents = squad();
    ASSERT_GE(agents.size(), 2u);
    kill_person(agents[1], 1);
    EXPECT_EQ(stats->agents_lost, 1);
    kill_person(agents[1], 1);  // already dead
    EXPECT_EQ(stats->agents_lost, 1);
}

TEST_F(MissionTalliesTest, ANetworkGameCountsKillsOfPlayersAgentsForTheScoreLine) {
    start_demo_mission(true);
    const std::vector<Thing*> agents = squad();
    ASSERT_GE(agents.size(), 2u);
    // One of player 0's agents kills another of its own: its own side's kill, and its loss.
    damage_thing(agents[1]->index, kDeadly, 0, 0, 0, agents[0]->index, DAMAGE_UZI);
    ASSERT_TRUE(agents[1]->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(mission_stats[0].counts[0], 1);
    EXPECT_EQ(ticker_score_source.kills(0, 0), 1);
    EXPECT_EQ(mission_stats[local_player].agents_lost, 1);
}

}  // namespace
