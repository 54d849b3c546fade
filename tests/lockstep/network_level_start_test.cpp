// A network game starts one world on every station, whatever each played before. Every byte of
// the world that earlier play could have left (all but what start-up reads from the game's
// files) is changed before a network start, which must then give, block by block, the world a
// network start in a program just started gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/network_launch.h"
#include "game/command_line.h"
#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "game/map_loader.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "mission_ui/mission_frame.h"
#include "net/transport.h"
#include "net/turn_exchange.h"
#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/objectives.h"
#include "sim/persuasion.h"
#include "tests/fixtures/demo_network.h"
#include "tests/lockstep/lockstep_fixture.h"
#include "view/camera_position.h"

namespace {

// What start-up reads from the game's files and nothing in play writes: the prototypes (each
// level start reads their file again), the people's kinds and the ground's walking kinds.
const std::set<std::string> kStartUpData = {
    "prim4_textures",     "prim_face_textures", "prim_object_points", "prim_object_faces",
    "prim_object_faces4", "prim_objects",       "person_kinds",       "walk_surface_kinds",
};

// What the exchange of start records gives every station before the level loads: the host's
// seed and options, the players taking part and their controllers.
void take_the_hosts_records() {
    random_seed = 0x2468ACE1u;
    network_options = kNetworkScatterWeapons;
    network_weapon_tier = 0;
    active_players = 0x03;
    for (Player& p : players) p.controller_agents = 0;
}

// The launch of a network game, as the link set-up's and the command line's both take it.
void start_network_mission(uint16_t mission) {
    network_game = 1;
    take_the_hosts_records();
    current_mission = mission;
    game_flags &= ~GAME_FLAG_DIRECT_START;
    front_end_start = 1;
    display_state = DISPLAY_STATE_MISSION;
    level_running = 0;
    forget_earlier_play();
    ASSERT_EQ(change_map(missions[mission].map), 1);
    ASSERT_GE(load_level(-static_cast<int32_t>(missions[mission].level)), 0);
    set_up_network_players();
    mission_status = 0;
    level_running = 1;
    prepare_level();
    start_network_world(TRANSPORT_IPX);
}

std::map<std::string, uint64_t> block_digests() {
    std::map<std::string, uint64_t> digests;
    for (const WorldBlockDigest& block : world_block_digests()) digests[block.name] = block.digest;
    return digests;
}

// Every byte of every block but start-up's data, flipped.
void scramble_the_world() {
    WorldSnapshot world = take_world_snapshot();
    for (size_t i = 0; i < world.names.size(); ++i) {
        if (kStartUpData.contains(world.names[i])) continue;
        for (uint8_t& byte : world.blocks[i]) byte ^= 0xA5;
    }
    restore_world_snapshot(world);
}

class NetworkLevelStart : public LockstepTest, public ::testing::WithParamInterface<int> {
  protected:
    void start_up() {
        random_seed = kInitialRandomSeed;
        apply_local_state(LocalState{});
        const char* const argv[] = {"game"};
        read_switches(1, argv);
        finish_start_up_settings();
        start();
        ASSERT_NE(missions, nullptr);
    }

    // The mission started in the program just started, then again after a game that left
    // every block scrambled and a result forced: the blocks whose digests differ.
    static std::vector<std::string> blocks_an_earlier_game_changes(uint16_t mission) {
        start_network_mission(mission);
        const std::map<std::string, uint64_t> fresh = block_digests();
        forced_mission_result = 1;
        scramble_the_world();
        start_network_mission(mission);
        // A result forced in the game before does not end this one.
        EXPECT_EQ(forced_mission_result, 0);
        const std::map<std::string, uint64_t> later = block_digests();
        std::vector<std::string> differing;
        for (const auto& [name, digest] : fresh) {
            const auto found = later.find(name);
            if (found == later.end() || found->second != digest) differing.push_back(name);
        }
        return differing;
    }
};

// The blocks whose digests differ from those given.
std::vector<std::string> blocks_changed_since(const std::map<std::string, uint64_t>& before) {
    std::vector<std::string> differing;
    for (const auto& [name, digest] : block_digests())
        if (!before.contains(name) || before.at(name) != digest) differing.push_back(name);
    return differing;
}

TEST_P(NetworkLevelStart, GivesTheWorldOfAProgramJustStartedWhateverWasPlayedBefore) {
    start_up();
    EXPECT_EQ(blocks_an_earlier_game_changes(static_cast<uint16_t>(GetParam())),
              std::vector<std::string>{});
}

// A level file of an older version holds no serial number, no objectives and no extras: the
// level start writes none of them.
TEST_F(NetworkLevelStart, OfAnOlderLevelFileGivesTheWorldOfAProgramJustStarted) {
    start_up();
    const Mission& mission = missions[fixtures::kDemoNetworkMission];
    fixtures::LevelFileSpec level = fixtures::demo_network_level();
    level.version = 5;
    char name[40];
    level_file_name(mission.map, mission.level, name, sizeof name);
    ASSERT_TRUE(fixtures::write_level_file(dir.path() + "/" + name, level));
    EXPECT_EQ(blocks_an_earlier_game_changes(fixtures::kDemoNetworkMission),
              std::vector<std::string>{});
}

// The stations whose worlds parted start the level again alike: nothing of the game they
// parted in survives the restart where the level's start would leave it (a follower on the
// list of the persuaded, past its count).
TEST_F(NetworkLevelStart, TheRestartAfterACheckErrorLeavesNothingOfTheGameThatParted) {
    start_up();
    start_network_mission(fixtures::kDemoNetworkMission);
    restart_after_check_error();
    const std::map<std::string, uint64_t> restarted = block_digests();
    Thing* agent = thing_at(players[0].agents[0]);
    ASSERT_NE(agent, nullptr);
    Thing* person = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && !(t->flags & THING_FLAG_PLAYER_AGENT)) person = t;
        return person == nullptr;
    });
    ASSERT_NE(person, nullptr);
    persuade_target(person, agent, 0);
    ASSERT_EQ(persuaded_count, 2);
    restart_after_check_error();
    EXPECT_EQ(blocks_changed_since(restarted), std::vector<std::string>{});
}

// The stations whose worlds parted start the mission again as a restart does: on its restart
// level, its outcome undecided whatever this station's parted world made of it, and the view
// at ground height.
TEST_F(NetworkLevelStart, TheRestartAfterACheckErrorStartsTheMissionAgainAsARestartDoes) {
    start_up();
    Mission& mission = missions[fixtures::kDemoNetworkMission];
    constexpr uint8_t kRestartLevel = 9;
    char name[40];
    level_file_name(mission.map, kRestartLevel, name, sizeof name);
    ASSERT_TRUE(
        fixtures::write_level_file(dir.path() + "/" + name, fixtures::demo_network_level()));
    mission.alternative_level = kRestartLevel;
    start_network_mission(fixtures::kDemoNetworkMission);
    ASSERT_EQ(level_number, mission.level);
    // This station's parted world had the mission failed, and its view raised.
    open_mission_slots.missions[1] = static_cast<int16_t>(fixtures::kDemoNetworkMission);
    open_mission_slots.results[1] = -1;
    camera_height = 300;
    key_table[KEY_ESC] = 1;  // the check-error message waits for no one
    restart_after_check_error();
    key_table[KEY_ESC] = 0;
    EXPECT_EQ(level_number, kRestartLevel);
    EXPECT_EQ(open_mission_slots.results[1], 0);
    EXPECT_EQ(camera_height, 0);
    EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
    mission.alternative_level = 0;
}

INSTANTIATE_TEST_SUITE_P(EveryDemoMission, NetworkLevelStart,
                         ::testing::Range(1, static_cast<int>(fixtures::kDemoNetworkMission) + 1),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });

}  // namespace
