#include "tests/fixtures/demo_city.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "call_log.h"
#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "level_world_fixture.h"
#include "shell/frame_state.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/projectiles.h"
#include "sim/weapon_table.h"
#include "sim/world_update.h"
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

// A blast lights the fuse of a mine lying loose, which goes off seven seconds later with a
// blast of its own that reaches four cells round it and a ring of fire that rolls some eight:
// one lying beside the squad's start went off there after a stray shot burst the lamp by the
// squad's corner of the ring.
TEST_F(DemoCityTest, AMineLyingLooseThatGoesOffLeavesTheSquadWhereItStartsUnhurt) {
    ASSERT_EQ(change_map(kDemoCityMap), 1);
    ASSERT_EQ(load_level(-kDemoFirstLevel), kDemoFirstLevel);
    prepare_level();
    auto loose_mines = [] {
        std::vector<int16_t> mines;
        for (int16_t i : used_simple_things()) {
            const SimpleThing* s = simple_thing_at(i);
            if (s->type == THING_TYPE_ITEM && s->subtype == WEAPON_EXPLOSIVE_MINE)
                mines.push_back(i);
        }
        return mines;
    };
    const std::vector<int16_t> mines = loose_mines();
    ASSERT_FALSE(mines.empty());
    for (int16_t m : mines) light_mine_fuse(*simple_thing_at(m));
    // The world runs as the mission's start leaves it running.
    struct Running {
        uint8_t level = level_running;
        uint32_t flags = game_flags;
        ~Running() { level_running = level, game_flags = flags; }
    } running;
    level_running = 1;
    game_flags |= GAME_FLAG_THINGS_UPDATED;
    ASSERT_EQ(agent_count, 4);
    int16_t health[4];
    for (int slot = 0; slot < 4; ++slot) health[slot] = thing_at(players[0].agents[slot])->health;
    for (int turn = 0; turn < 200 && !loose_mines().empty(); ++turn) {
        update_world();
        std::printf("turn %d h3 %d x %d z %d mines %zu\n", turn,
                    thing_at(players[0].agents[3])->health, thing_at(players[0].agents[3])->x >> 8,
                    thing_at(players[0].agents[3])->z >> 8, loose_mines().size());
    }
    ASSERT_TRUE(loose_mines().empty()) << "the mines went off";
    for (int turn = 0; turn < 20; ++turn) {
        update_world();
        std::printf("after %d h3 %d\n", turn, thing_at(players[0].agents[3])->health);
    }  // the blast, and its fire
    for (int slot = 0; slot < 4; ++slot) {
        const Thing* agent = thing_at(players[0].agents[slot]);
        EXPECT_EQ(agent->health, health[slot]) << "agent " << slot;
        EXPECT_FALSE(agent->flags & THING_FLAG_DESTROYED) << "agent " << slot;
    }
}

}  // namespace
