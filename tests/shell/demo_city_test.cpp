#include "tests/fixtures/demo_city.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "call_log.h"
#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "level_world_fixture.h"
#include "shell/frame_state.h"
#include "shell/thing_flags.h"
#include "tests/fixtures/demo_objectives.h"
#include "tests/fixtures/demo_traffic.h"

namespace {

using namespace fixtures;

class DemoCityTest : public LevelWorldTest {
  protected:
    void SetUp() override {
        LevelWorldTest::SetUp();
        ASSERT_TRUE(write_demo_city(dir.path()));
        write_prototypes(demo_prototypes());
        mission_table_[1].map = static_cast<uint8_t>(kDemoCityMap);
        mission_table_[1].level = static_cast<uint8_t>(kDemoFirstLevel);
        mission_table_[1].pre_run_turns = demo_first_mission().pre_run_turns;
        missions = mission_table_;
        mission_count = 2;
        current_mission = kDemoFirstMission;
        players[0].chosen_agents = 15;
    }
    Mission mission_table_[2] = {};
};

TEST_F(DemoCityTest, TheCityLoadsWithItsBlocksWallsRoadsAndScenery) {
    ASSERT_EQ(change_map(kDemoCityMap), 1);
    const size_t blocks = std::size(kDemoBlocks);
    const size_t railway = kDemoRailwayBuildings;
    EXPECT_EQ(used_things(THING_TYPE_BUILDING).size(), blocks + railway);
    // The gate is an object of one quad with one wall; the ramp a quad of the first block
    // with the wall at its foot and a walk group; the railway an object each piece, a bed each
    // and four platforms with one walk group for each pair and three walls round each, over
    // which people step onto them.
    EXPECT_EQ(next_object, blocks + 2 + railway);
    EXPECT_EQ(next_object_face4, 5 * blocks + 3 + railway + 4);  // four walls and a roof each
    EXPECT_EQ(next_col_vect, 4 * blocks + 3 + 4 * 3);
    EXPECT_EQ(next_walk_header, blocks + 2 + 2);
    EXPECT_EQ(next_traffic, 13);  // eight nodes round the ring, two on each side road
    // Four lamps and three trees; a barrel, a fuel store and three trees round it, and a street
    // of three lamps, two signs and a shop window.
    EXPECT_EQ(simple_things_in_use, 7 + 5 + 6);
    // Each building owns its object and stands where it begins.
    for (int16_t b : used_things(THING_TYPE_BUILDING)) {
        const Thing* t = thing_at(b);
        EXPECT_EQ(objects[t->first_command].owner, b);
        EXPECT_EQ(t->x >> 8, objects[t->first_command].x);
    }
    // The blocks' cells hold a structure column and the cells along their walls a wall list.
    for (const DemoBlock& b : kDemoBlocks) {
        EXPECT_NE(map_cell(b.x0, b.z0).column & 0x0FFF, 0);
        EXPECT_NE(map_cell(b.x0, b.z0).col_vect_head, 0);
        EXPECT_EQ(map_cell(b.x0 - 2, b.z0 - 2).column, 0);
    }
    EXPECT_EQ(current_triangulation, 1);
    EXPECT_GT(working_mesh().triangles_in_use, 2 * static_cast<int32_t>(blocks));
}

TEST_F(DemoCityTest, TheFirstMissionStartsWithTheSquadPlacedAndItsDraws) {
    ASSERT_EQ(change_map(kDemoCityMap), 1);
    ASSERT_EQ(load_level(-kDemoFirstLevel), kDemoFirstLevel);
    const LevelFileSpec level = demo_first_level();
    EXPECT_EQ(command_count, level.commands.size());
    const auto people =
        std::count_if(level.things.begin(), level.things.end(),
                      [](const LevelThingSpec& t) { return t.record.type == THING_TYPE_PERSON; });
    EXPECT_EQ(used_things(THING_TYPE_PERSON).size(), static_cast<size_t>(people));
    const auto guns =
        std::count_if(level.things.begin(), level.things.end(),
                      [](const LevelThingSpec& t) { return t.record.type == THING_TYPE_MINE; });
    EXPECT_EQ(used_things(THING_TYPE_MINE).size(), static_cast<size_t>(guns));
    EXPECT_EQ(used_things(THING_TYPE_VEHICLE).size(), level.things.size() - people - guns);
    EXPECT_EQ(player_groups[0], kDemoAgentGroup);

    // The level's 57 Things and the train's four carriages make 61: not a multiple of four, so
    // it stays dry, and nothing in the preparation draws.
    EXPECT_EQ(things_in_use, 57);
    const uint32_t seed = random_seed;
    prepare_level();
    EXPECT_EQ(random_seed, seed);
    EXPECT_NE(weather, WEATHER_RAIN);

    EXPECT_EQ(agent_count, 4);
    for (int slot = 0; slot < 4; ++slot) {
        const Thing* agent = thing_at(players[0].agents[slot]);
        EXPECT_TRUE(agent->flags & THING_FLAG_PLAYER_AGENT);
        EXPECT_EQ(agent->home_group, kDemoAgentGroup);
        EXPECT_EQ(agent->z >> 16, 45);
    }
    EXPECT_EQ(game_turn, 1u + kDemoPreRunTurns);
    // The guards run their scripts from their first commands.
    int guards = 0;
    for (int16_t p : used_things(THING_TYPE_PERSON)) {
        const Thing* t = thing_at(p);
        if (t->home_group != kDemoGuardGroup) continue;
        ++guards;
        EXPECT_TRUE(t->flags & THING_FLAG_RESTART_COMMAND);
        EXPECT_EQ(t->comcur, t->first_command);
        EXPECT_NE(t->first_command, 0);
    }
    EXPECT_EQ(guards, 4);  // three guards and the police officer
}

}  // namespace
