#include "game/mission_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "game/map_loader.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/start_up_settings.h"

namespace {

using Calls = std::vector<std::string>;

class MissionStartTest : public ::testing::Test {
  protected:
    // Saved once, before the test, so that starting afresh inside it keeps the real values.
    MissionStartTest()
        : saved_calls_(mission_start_calls),
          saved_missions_(missions),
          saved_count_(mission_count) {}

    void SetUp() override { start_afresh(); }

    void start_afresh() {
        mission_start_calls = {
            .change_map =
                [](uint16_t map) {
                    note_call("change_map " + std::to_string(map));
                    if (map_result == 1) loaded_map_number = map;
                    return map_result;
                },
            .load_level =
                [](int32_t level) {
                    note_call("load_level " + std::to_string(level));
                    return level_result == 0 ? -level : level_result;
                },
            .prepare_level = [] { note_call("prepare_level"); },
        };
        call_log().clear();
        map_result = 1;
        level_result = 0;
        table_[1] = mission(5, 2, 0);
        table_[2] = mission(5, 3, 7);
        table_[3] = mission(9, 1, 0);
        missions = table_;
        mission_count = 4;
        loaded_map_number = 5;
        map_number = 5;
        game_type = 0;
        level_running = 0;
        display_state = DISPLAY_STATE_FRONT_END;
    }
    void TearDown() override {
        mission_start_calls = saved_calls_;
        missions = saved_missions_;
        mission_count = saved_count_;
        loaded_map_number = 0;
    }

    static Mission mission(uint8_t map, uint8_t level, uint8_t alternative) {
        Mission m{};
        m.map = map;
        m.level = level;
        m.alternative_level = alternative;
        return m;
    }

    Mission table_[4] = {};
    // What the map change and the level load give back (a level result of 0: the level).
    static inline int32_t map_result = 1;
    static inline int32_t level_result = 0;

  private:
    MissionStartCalls saved_calls_;
    Mission* saved_missions_ = nullptr;
    uint16_t saved_count_ = 0;
};

TEST_F(MissionStartTest, LoadsTheMapOnlyWhenItIsNotTheOneLoaded) {
    const struct {
        uint16_t mission;
        uint8_t alternative;
        uint16_t loaded_map;
        Calls calls;
    } cases[] = {
        {1, 0, 5, {"load_level -2", "prepare_level"}},
        {1, 1, 5, {"load_level -2", "prepare_level"}},  // no alternative level: the ordinary one
        {2, 1, 5, {"load_level -7", "prepare_level"}},
        {2, 0, 5, {"load_level -3", "prepare_level"}},
        {3, 0, 5, {"change_map 9", "load_level -1", "prepare_level"}},
        // -m5 names the map as wanted before any map file was read.
        {1, 0, 0, {"change_map 5", "load_level -2", "prepare_level"}},
    };
    for (const auto& c : cases) {
        start_afresh();
        SCOPED_TRACE(c.mission);
        current_mission = c.mission;
        loaded_map_number = c.loaded_map;
        EXPECT_EQ(start_mission(c.alternative), 1);
        EXPECT_EQ(call_log(), c.calls);
        EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
        EXPECT_EQ(level_running, 1);
        EXPECT_EQ(game_type, 2);
    }
}

// A map or level that cannot be loaded has been named by its loader: the mission does not
// start, and the game stays where the mission was started from.
TEST_F(MissionStartTest, AMapOrLevelThatCannotBeLoadedKeepsTheMissionFromStarting) {
    const struct {
        const char* what;
        int32_t map_result, level_result;
        Calls calls;
    } cases[] = {
        {"map refused", -1, 0, {"change_map 9"}},
        {"map missing", 0, 0, {"change_map 9"}},
        {"level missing or refused", 1, -1, {"change_map 9", "load_level -1"}},
    };
    for (const auto& c : cases) {
        start_afresh();
        SCOPED_TRACE(c.what);
        map_result = c.map_result;
        level_result = c.level_result;
        current_mission = 3;
        testing::internal::CaptureStderr();
        EXPECT_EQ(start_mission(0), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "game: mission 3 cannot start.\n");
        EXPECT_EQ(call_log(), c.calls);
        EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
        EXPECT_EQ(level_running, 0);
    }
}

TEST_F(MissionStartTest, KeepsAGameTypeAlreadyChosen) {
    game_type = 3;
    current_mission = 1;
    start_mission(0);
    EXPECT_EQ(game_type, 3);
}

// A mission the front end launched keeps that game type when it is started again (the restart
// key, or the next of its chain), so that its squad stays the one the front end equipped; a
// start from nothing names the game a direct one.
TEST_F(MissionStartTest, AMissionStartedAgainKeepsTheGamesType) {
    struct Case {
        uint16_t type_before;
        bool again;
        uint16_t type_after;
    };
    for (const Case c : {Case{0, true, 0}, Case{2, true, 2}, Case{3, true, 3}, Case{0, false, 2}}) {
        start_afresh();
        current_mission = 1;
        game_type = c.type_before;
        EXPECT_EQ(c.again ? start_mission_again(1) : start_mission(1), 1);
        EXPECT_EQ(game_type, c.type_after) << c.type_before << " " << c.again;
        EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
    }
}

// A mission the front end launched runs its level's pre-run turns with the level running (the
// launch sets it running before the level's preparation). Started again in the same game (the
// restart key, or the next mission of its chain), it runs them the same way: only the caller
// of a game started directly stops the level first, as that game's first start had it stopped.
TEST_F(MissionStartTest, AMissionStartedAgainInAGameOfTheFrontEndPreparesItsLevelRunning) {
    static uint8_t running_at_preparation;
    for (const uint16_t type : {uint16_t{0}, uint16_t{1}, uint16_t{3}}) {
        start_afresh();
        SCOPED_TRACE(type);
        mission_start_calls.prepare_level = [] { running_at_preparation = level_running; };
        current_mission = 1;
        game_type = type;
        level_running = 1;  // the mission played until now
        running_at_preparation = 255;
        EXPECT_EQ(start_mission_again(1), 1);
        EXPECT_EQ(running_at_preparation, 1);
        EXPECT_EQ(level_running, 1);
    }
}

TEST_F(MissionStartTest, RefusesAMissionThatDoesNotExist) {
    for (uint16_t number : {0, 4, 65535}) {
        start_afresh();
        current_mission = number;
        EXPECT_EQ(start_mission(0), 0);
        EXPECT_TRUE(call_log().empty());
        EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
        EXPECT_EQ(level_running, 0);
    }
    missions = nullptr;
    current_mission = 1;
    EXPECT_EQ(start_mission(0), 0);
    EXPECT_TRUE(call_log().empty());
    // An empty slot of the file, within its count, is no mission either.
    start_afresh();
    table_[3] = Mission{};
    current_mission = 3;
    EXPECT_EQ(start_mission(0), 0);
    EXPECT_TRUE(call_log().empty());
    EXPECT_EQ(level_running, 0);
}

}  // namespace
