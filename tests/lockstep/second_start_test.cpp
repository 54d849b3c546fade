// A mission started a second time in one process gives the world a fresh process gives: nothing
// of the first game survives the level start. A station that played a mission before must
// agree with one that did not, and the campaign plays its missions one after another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "frontend/front_end_network.h"
#include "frontend/station_controls.h"
#include "game/level_preparation.h"
#include "game/map_loader.h"
#include "game/mission_start.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/mission_frame.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "sim/person_death.h"
#include "sim/person_orders.h"
#include "sim/persuasion.h"
#include "tests/fixtures/demo_buildings.h"
#include "tests/lockstep/lockstep_fixture.h"
#include "view/camera_pointer.h"

namespace {

constexpr int32_t kTurns = 300;
// Turns of a game played before the recorded start: not a whole number of seconds, so that
// the clock, which runs on, stands at another point of its second than at a fresh start.
constexpr int32_t kTurnsPlayedBefore = 137;
// The pass of the recorded start in which the player clicks on the ground: an agent walks
// there, whatever was clicked before the start.
constexpr int32_t kClickPass = 3;
// Set for the runs below, each in a process of its own: the file the records go to, and
// what is played before the recorded start: nothing, the same mission, a network game in
// which this station was player 1 of two, the same mission left with the restart key (after
// a click, with one, or after a click while the squad lay dead) or with Space on the banner
// of its failure, or another mission followed by this one as a campaign goes on, with the
// clock running on.
constexpr const char* kRunLog = "GAME_TEST_START_RUN_LOG";
constexpr const char* kRunBefore = "GAME_TEST_START_BEFORE";
// And, when set, the pre-run turns of the recorded mission in place of the file's.
constexpr const char* kRunPreRun = "GAME_TEST_START_PRE_RUN";

void write_records(const char* path, const std::vector<TurnRecord>& records) {
    std::ofstream out(path);
    for (const TurnRecord& r : records)
        out << r.turn << ' ' << r.checksum << ' ' << r.digest << '\n';
}

// The order of the recorded start's click goes beside the records.
std::string click_order_file(const std::string& log) {
    return log + ".click";
}

// A left click on the ground a few cells from the squad's start. The view, whose camera may
// start elsewhere after a game played before, is not drawn: the click's point is the same
// ground point in every run.
void click_on_the_ground() {
    display_state = DISPLAY_STATE_MISSION_NO_VIEW;
    pointer_world_x = 13000;
    pointer_world_z = 12000;
    left_pressed = 1;
}

uint16_t read_click_order(const std::string& log) {
    uint16_t order = 0;
    std::ifstream(click_order_file(log)) >> order;
    return order;
}

// Every agent of the squad dies where it stands.
void kill_the_squad() {
    for (int32_t index : players[0].agents)
        if (is_thing_index(index)) kill_person(thing_at(index), kOrdinaryDeath);
}

std::vector<TurnRecord> read_records(const std::string& path) {
    std::vector<TurnRecord> records;
    std::ifstream in(path);
    TurnRecord r{};
    while (in >> r.turn >> r.checksum >> r.digest) records.push_back(r);
    return records;
}

std::string self_path() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// A network game as a joining station plays it: the second player of two, whose squad the
// demo level does not hold and is made at the start cells, as when players are brought back.
void play_as_network_station_1() {
    // The station's own input records go with it, as the network start hands them over.
    become_local_player(1);
    host_player = 0;
    session_player_count = 2;
    loaded_map_number = 0;
    ASSERT_EQ(start_mission(0), 1);
    create_player_agents(1, 1);
}

// The squad's first agent takes over the first person it can: the list of the persuaded
// holds the follower.
void persuade_a_person() {
    Thing* agent = thing_at(players[0].agents[0]);
    ASSERT_NE(agent, nullptr);
    Thing* person = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && !(t->flags & THING_FLAG_PLAYER_AGENT) &&
            t->state != ST_DEAD)
            person = t;
        return person == nullptr;
    });
    ASSERT_NE(person, nullptr);
    persuade_target(person, agent, 0);
    ASSERT_EQ(persuaded_count, 2);
}

// The mission started by a new process, once, or a second time after a game played from the
// same seed and with the map read again, as the restarts start a mission.
TEST_F(LockstepTest, MissionStartInAProcessOfItsOwn) {
    const char* log = std::getenv(kRunLog);
    if (!log) GTEST_SKIP() << "run by the second-start test in a process of its own";
    const std::string before = std::getenv(kRunBefore) ? std::getenv(kRunBefore) : "";
    const int32_t pre_run = std::getenv(kRunPreRun) ? std::atoi(std::getenv(kRunPreRun)) : -1;
    // The recorded start: its passes, with a click on the ground in one of them, whose order
    // goes beside the records.
    const auto record_the_start = [&] {
        uint16_t click_order = 0;
        write_records(log, run_turns_after_input(kTurns, [&](int32_t pass) {
                          if (pass == kClickPass - 1) click_on_the_ground();
                          if (pass == kClickPass)
                              click_order = local_command_packet().slots[0].order & kOrderCodeMask;
                      }));
        std::ofstream(click_order_file(log)) << click_order << '\n';
    };
    if (before.starts_with("restart key") || before.starts_with("space on the banner")) {
        start_demo_mission(false, 1, pre_run);
        if (before == "restart key soon after a click") {
            // A click two turns of the mission earlier than the recorded start's: counted, it
            // would make that one a double click.
            run_turns(kClickPass - 2);
            run_turns(1, [](int32_t) { click_on_the_ground(); });
            run_turns(1);
            key_table[KEY_R] = 1;
            record_the_start();
            return;
        }
        if (before == "restart key after a persuasion") run_turns(kTurnsPlayedBefore / 2);
        if (before == "restart key after a persuasion") persuade_a_person();
        run_turns(kTurnsPlayedBefore);
        if (before == "restart key after a click") {
            // An agent walks to it, and the player restarts before the turns of a double click
            // have passed.
            run_turns(1, [](int32_t) { click_on_the_ground(); });
            run_turns(kClickPass);
        }
        if (before.ends_with("while the squad lay dead")) {
            kill_the_squad();
            run_turns(20);
            ASSERT_EQ(mission_status, -1) << "the mission fails";
            run_turns(1, [](int32_t) { click_on_the_ground(); });
            run_turns(kClickPass);
        }
        if (before == "restart key with a click") click_on_the_ground();
        // Space on the banner of the failure puts the restart key down for the next pass.
        if (before.starts_with("space on the banner"))
            run_turns(1, [](int32_t) { key_table[KEY_SPACE] = 1; });
        else
            key_table[KEY_R] = 1;
        // The pass that reads the key starts the mission again and runs its first turn.
        record_the_start();
        return;
    }
    if (before == "other mission") {
        start_demo_mission(false, fixtures::kDemoYardMission);
        run_turns(kTurnsPlayedBefore);
        current_mission = 1;
        random_seed = kInitialRandomSeed;
        ASSERT_EQ(start_mission(0), 1);
        record_the_start();
        return;
    }
    start_demo_mission(before == "network", 1, pre_run);
    if (before == "network") {
        play_as_network_station_1();
        run_turns(kTurns);
        return_to_single_play();
    } else if (before == "single") {
        run_turns(kTurns);
    }
    if (!before.empty()) {
        // A single-player world keeps time by the turn rate it measures: the clock starts
        // again.
        clock_use_virtual(true);
        random_seed = kInitialRandomSeed;
        loaded_map_number = 0;
        ASSERT_EQ(start_mission(0), 1);
    }
    record_the_start();
}

std::vector<TurnRecord> run_in_own_process(const std::string& log, const char* before,
                                           int32_t pre_run = -1) {
    const std::string pre_run_setting =
        pre_run < 0 ? std::string() : std::string(kRunPreRun) + "=" + std::to_string(pre_run) + " ";
    const std::string command = pre_run_setting + kRunBefore + "='" + before + "' " + kRunLog +
                                "=" + log + " " + self_path() +
                                " --gtest_filter=LockstepTest.MissionStartInAProcessOfItsOwn"
                                " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return read_records(log);
}

// What the process played before: a single-player mission, a network game, the same mission
// until the player restarted it (with or without a follower taken, a click just before the
// key or with it, or one made while the squad lay dead, by the key or by Space on the banner),
// or another mission. Nothing clicked or counted before the start acts in it: the click of
// its own walks as in a fresh process.
class LaterStart : public LockstepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LaterStart, GivesTheWorldOfAFreshProcess) {
    const std::string fresh_log = dir.path() + "/fresh.log", later_log = dir.path() + "/later.log";
    const std::vector<TurnRecord> fresh = run_in_own_process(fresh_log, "");
    const std::vector<TurnRecord> later = run_in_own_process(later_log, GetParam());
    ASSERT_EQ(fresh.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(later, fresh), -1);
    EXPECT_EQ(read_click_order(fresh_log), ORDER_GO_TO_POINT);
    EXPECT_EQ(read_click_order(later_log), ORDER_GO_TO_POINT);
}

INSTANTIATE_TEST_SUITE_P(
    AfterAGame, LaterStart,
    ::testing::Values("single", "network", "restart key", "restart key after a persuasion",
                      "restart key after a click", "restart key soon after a click",
                      "restart key with a click",
                      "restart key after a click while the squad lay dead",
                      "space on the banner after a click while the squad lay dead",
                      "other mission"),
    [](const auto& info) {
        const std::string before = info.param;
        if (before == "single") return "AfterTheSameMission";
        if (before == "network") return "AfterANetworkGame";
        if (before == "restart key") return "AfterTheRestartKey";
        if (before == "restart key after a persuasion")
            return "AfterTheRestartKeyOfAGameWithAFollower";
        if (before == "restart key after a click") return "AfterAClickAndTheRestartKey";
        if (before == "restart key soon after a click") return "AfterAnEarlyClickAndTheRestartKey";
        if (before == "restart key with a click") return "AfterTheRestartKeyWithAClick";
        if (before == "restart key after a click while the squad lay dead")
            return "AfterAClickOverTheDeadSquadAndTheRestartKey";
        if (before == "space on the banner after a click while the squad lay dead")
            return "AfterAClickOverTheDeadSquadAndSpaceOnTheBanner";
        return "AfterAnotherMission";
    });

// The player's restart runs the level's pre-run turns, which draw random numbers, from the
// seed a fresh start runs them from, not from what the game given up left.
TEST_F(LockstepTest, TheRestartKeyRunsTheLevelsPreRunTurnsAsAFreshStart) {
    constexpr int32_t kLongPreRun = 60;
    const std::vector<TurnRecord> fresh =
        run_in_own_process(dir.path() + "/fresh.log", "", kLongPreRun);
    const std::vector<TurnRecord> restarted =
        run_in_own_process(dir.path() + "/restarted.log", "restart key", kLongPreRun);
    ASSERT_EQ(fresh.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(fresh.front().turn, static_cast<uint32_t>(1 + kLongPreRun));
    EXPECT_EQ(first_difference(restarted, fresh), -1);
}

}  // namespace
