/*
 * Loads the network mission once for each set of players and checks who stands on the map
 * afterwards. The fixture writes the mission's files and points the global mission table at its
 * own array. Each case then reloads the map, sets the network globals and only then loads and
 * prepares the level, since the squads depend on those globals.
 */
#include "tests/fixtures/demo_network.h"

#include <gtest/gtest.h>

#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "level_world_fixture.h"
#include "shell/frame_state.h"
#include "shell/thing_flags.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_objectives.h"

namespace {

using namespace fixtures;

class DemoNetworkTest : public LevelWorldTest {
  protected:
    void SetUp() override {
        LevelWorldTest::SetUp();
        ASSERT_TRUE(write_demo_network(dir.path()));
        write_prototypes(demo_prototypes());
        std::vector<MissionSpec> specs;
        add_demo_network_mission(specs);
        mission_table_[kDemoNetworkMission].map = specs[kDemoNetworkMission].map;
        mission_table_[kDemoNetworkMission].level = specs[kDemoNetworkMission].level;
        missions = mission_table_;
        // The mission is the last entry of the table, so the count is its index plus one.
        mission_count = kDemoNetworkMission + 1;
        current_mission = kDemoNetworkMission;
    }
    // Puts the network globals back to a single-player game for the tests that follow.
    void TearDown() override {
        network_game = 0;
        active_players = 1;
        local_player = 0;
        LevelWorldTest::TearDown();
    }
    // A member, not a local of SetUp, because missions points at it while the test body runs.
    Mission mission_table_[kDemoNetworkMission + 1] = {};
};

// Every station of a network game fields the squad of each player taking part, the local one
// included, at that player's own start point; the squads of players not taking part leave.
TEST_F(DemoNetworkTest, EveryPlayerTakingPartHasItsSquadAtItsOwnStart) {
    // Bit p of active stands for player p: 0x05 is players 0 and 2, with 2 the local one.
    const struct {
        uint8_t active;
        uint8_t local;
    } cases[] = {{0x03, 1}, {0x0F, 3}, {0xFF, 7}, {0x05, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.active));
        ASSERT_EQ(change_map(kDemoNetworkMap), 1);
        network_game = 1;
        active_players = c.active;
        local_player = c.local;
        ASSERT_EQ(load_level(-kDemoFirstLevel), kDemoFirstLevel);
        prepare_level();
        for (uint8_t p = 0; p < kDemoNetworkPlayers; ++p) {
            SCOPED_TRACE(static_cast<int>(p));
            const bool playing = (c.active >> p) & 1;
            int people = 0;
            for (int16_t i : used_things(THING_TYPE_PERSON)) people += thing_at(i)->home_group == p;
            EXPECT_EQ(people, playing ? 4 : 0);
            if (!playing) continue;
            // The four cells of the start row, one agent each.
            unsigned cells = 0;
            // Each agent sets the bit of its column in the row, so 0xF is reached only if the four
            // stand on four different cells.
            for (int slot = 0; slot < 4; ++slot) {
                const Thing* t = thing_at(players[p].agents[slot]);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->home_group, p);
                EXPECT_TRUE(t->flags & THING_FLAG_PLAYER_AGENT);
                EXPECT_EQ(t->z >> 16, kDemoNetworkStarts[p][1]);
                const int32_t along = (t->x >> 16) - kDemoNetworkStarts[p][0];
                if (along >= 0 && along < 4) cells |= 1u << along;
                EXPECT_GT(t->health, 0);
            }
            EXPECT_EQ(cells, 0xFu);
        }
    }
}

}  // namespace
