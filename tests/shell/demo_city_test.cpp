#include "tests/fixtures/demo_city.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "call_log.h"
#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "level_world_fixture.h"
#include "nav/funnel.h"
#include "nav/mesh.h"
#include "nav/route_path.h"
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_store_records.h"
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

constexpr int32_t kCell = 256;

int32_t cell_middle(int32_t cell) {
    return cell * kCell + kCell / 2;
}

// The route between two map points (map units) over the people's mesh, as way points in map
// units; empty when none is found.
std::vector<std::pair<int32_t, int32_t>> people_route(int32_t start_triangle, int32_t goal_triangle,
                                                      int32_t x0, int32_t z0, int32_t x1,
                                                      int32_t z1) {
    find_route(static_cast<int16_t>(start_triangle), static_cast<int16_t>(goal_triangle),
               search_path, to_world(x0), to_world(z0), to_world(x1), to_world(z1));
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t i = 0; i < search_path.count; ++i)
        points.push_back({search_path.points[i].x >> 8, search_path.points[i].z >> 8});
    return points;
}

// The walkable quad of a block's object whose corners all stand at the top: its roof.
uint16_t roof_of(const DemoBlock& b) {
    for (uint16_t q = 1; q < next_object_face4; ++q) {
        const ObjectFace4& f = object_faces4[q];
        const WorldObject& o = objects[f.object];
        if ((f.flags & kObjectFaceWalkable) && o.x == b.x0 * kCell && o.z == b.z0 * kCell &&
            object_points[f.points[0]].y == b.height && object_points[f.points[3]].y == b.height)
            return q;
    }
    return 0;
}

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
    }
    ASSERT_TRUE(loose_mines().empty()) << "the mines went off";
    for (int turn = 0; turn < 20; ++turn) update_world();  // the blast, and its fire
    for (int slot = 0; slot < 4; ++slot) {
        const Thing* agent = thing_at(players[0].agents[slot]);
        EXPECT_EQ(agent->health, health[slot]) << "agent " << slot;
        EXPECT_FALSE(agent->flags & THING_FLAG_DESTROYED) << "agent " << slot;
    }
}

// From the squad's street, the people's mesh leads to every cell of open ground on the map,
// and its routes keep to the map.
TEST_F(DemoCityTest, GroundRoutesReachEveryOpenCellAndStayOnTheMap) {
    ASSERT_EQ(change_map(kDemoCityMap), 1);
    const int32_t x0 = cell_middle(44), z0 = cell_middle(45);
    int32_t tried = 0;
    for (int32_t cz = 1; cz < kMapCells; cz += 3) {
        for (int32_t cx = 1; cx < kMapCells; cx += 3) {
            if (map_cell(cx, cz).cell_flags2 != 0 || map_cell(cx, cz).column != 0) continue;
            ++tried;
            SCOPED_TRACE(testing::Message() << "cell " << cx << ", " << cz);
            const auto route = people_route(-1, -1, x0, z0, cell_middle(cx), cell_middle(cz));
            ASSERT_FALSE(route.empty());
            for (auto [x, z] : route) {
                EXPECT_TRUE(x >= 0 && x < kMapCells * kCell && z >= 0 && z < kMapCells * kCell)
                    << "a way point at " << x << ", " << z;
            }
        }
    }
    EXPECT_GT(tried, 1500);
}

// A roof is a place of its own in the people's mesh: the first block's is reached from the
// street up its ramp, and left the same way; the ground under the ramp is no way past it; the
// other blocks' roofs, which no ramp leads to, are not reached from the ground.
TEST_F(DemoCityTest, TheRoofWithARampIsReachedUpItAndTheOthersAreNot) {
    ASSERT_EQ(change_map(kDemoCityMap), 1);
    const DemoBlock& first = kDemoBlocks[0];
    const int32_t ramp_x0 = kDemoRampX0 * kCell, ramp_x1 = kDemoRampX1 * kCell;
    const int32_t foot_z = (first.z0 - 1) * kCell;
    const uint16_t roof = roof_of(first);
    ASSERT_NE(roof, 0);
    const int32_t roof_x = first.x0 * kCell + 700, roof_z = first.z0 * kCell + 600;
    const int32_t street_x = cell_middle(44), street_z = cell_middle(45);
    // Whether a leg of the route from (x, z) crosses the line of the ramp's foot over the foot.
    const auto over_the_foot = [&](int32_t x, int32_t z, const auto& route) {
        for (auto [nx, nz] : route) {
            if (std::min(z, nz) <= foot_z && std::max(z, nz) >= foot_z && z != nz) {
                const int32_t at = x + (nx - x) * (foot_z - z) / (nz - z);
                if (at >= ramp_x0 && at <= ramp_x1) return true;
            }
            x = nx;
            z = nz;
        }
        return false;
    };
    const int32_t roof_triangle = object_faces4[roof].mesh_triangles[0];
    const auto up = people_route(-1, roof_triangle, street_x, street_z, roof_x, roof_z);
    ASSERT_GE(up.size(), 2u);
    EXPECT_EQ(up.back(), std::make_pair(roof_x, roof_z));
    EXPECT_TRUE(over_the_foot(street_x, street_z, up));
    const auto down = people_route(roof_triangle, -1, roof_x, roof_z, street_x, street_z);
    ASSERT_GE(down.size(), 2u);
    EXPECT_TRUE(over_the_foot(roof_x, roof_z, down));
    // Along the block's wall past the ramp, round the ramp's foot.
    const auto past =
        people_route(-1, -1, ramp_x0 - 120, foot_z + 128, ramp_x1 + 120, foot_z + 128);
    ASSERT_GE(past.size(), 2u);
    for (size_t i = 0; i + 1 < past.size(); ++i) EXPECT_LE(past[i].second, foot_z);
    for (size_t b = 1; b < std::size(kDemoBlocks); ++b) {
        const uint16_t other = roof_of(kDemoBlocks[b]);
        ASSERT_NE(other, 0);
        const int32_t x = kDemoBlocks[b].x0 * kCell + 300, z = kDemoBlocks[b].z0 * kCell + 300;
        EXPECT_TRUE(
            people_route(-1, object_faces4[other].mesh_triangles[0], street_x, street_z, x, z)
                .empty());
    }
}

}  // namespace
