// Space or Esc over a mission's opening restarts the mission once for each press: a key held
// down (or repeated by the keyboard) through many frames restarts it once, not every frame.
#include <gtest/gtest.h>

#include "gfx/keyboard.h"
#include "mission_ui/mission_frame.h"
#include "mission_ui/mission_keys.h"
#include "mission_ui/mission_ui_hooks.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "tests/mission_ui/mission_input_fixture.h"

namespace {

int opening_restarts = 0;

class OpeningRestartTest : public MissionInputTest {
  protected:
    void SetUp() override {
        MissionInputTest::SetUp();
        saved_seed_ = random_seed;
        reset_mission_ui_hooks();
        mission_ui_hooks.restart_mission = [] { ++opening_restarts; };
        opening_restarts = 0;
    }
    void TearDown() override {
        random_seed = saved_seed_;
        shift_state = 0;
        MissionInputTest::TearDown();
    }

    // The restarts of one frame of the mission's keys with the key down or up.
    static int frame(uint16_t key, bool down) {
        const int before = opening_restarts;
        key_table[key] = down ? 1 : 0;
        handle_mission_keys();
        return opening_restarts - before;
    }

    uint32_t saved_seed_ = 0;
};

TEST_F(OpeningRestartTest, AHeldKeyRestartsTheOpeningOncePerPress) {
    for (const uint16_t key : {KEY_SPACE, KEY_ESC}) {
        SCOPED_TRACE(key);
        game_flags = GAME_FLAG_AGENT_COMMANDS;  // the opening holds the agents
        EXPECT_EQ(frame(key, false), 0);
        EXPECT_EQ(frame(key, true), 1);
        for (int held = 0; held < 5; ++held) EXPECT_EQ(frame(key, true), 0) << "held " << held;
        EXPECT_EQ(frame(key, false), 0);
        EXPECT_EQ(frame(key, true), 1);  // pressed again
        EXPECT_EQ(frame(key, false), 0);
    }
}

// Only over the opening, and Esc only without Shift.
TEST_F(OpeningRestartTest, NoRestartOutsideTheOpeningOrWithShiftEsc) {
    game_flags = 0;
    EXPECT_EQ(frame(KEY_SPACE, false), 0);
    EXPECT_EQ(frame(KEY_SPACE, true), 0);
    EXPECT_EQ(frame(KEY_SPACE, false), 0);
    game_flags = GAME_FLAG_AGENT_COMMANDS;
    shift_state = SHIFT_STATE_SHIFT;
    EXPECT_EQ(frame(KEY_ESC, true), 0);
    EXPECT_EQ(frame(KEY_ESC, false), 0);
}

// The restart key starts the mission again with no result forced in the game given up, and
// with the generator seeded as a fresh start seeds it, before the level starts.
TEST_F(OpeningRestartTest, TheRestartKeyClearsAForcedResultAndSeedsBeforeTheLevelStarts) {
    static uint32_t seed_at_start;
    static uint8_t forced_at_start;
    mission_ui_hooks.restart_mission = [] {
        seed_at_start = random_seed;
        forced_at_start = forced_mission_result;
        ++opening_restarts;
    };
    game_flags = 0;
    forced_mission_result = 1;
    random_seed = 5;
    EXPECT_EQ(frame(KEY_R, true), 1);
    EXPECT_EQ(forced_at_start, 0);
    EXPECT_EQ(forced_mission_result, 0);
    EXPECT_EQ(seed_at_start, kRestartSeed);
    key_table[KEY_R] = 0;
}

}  // namespace
