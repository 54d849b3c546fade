// The mission keys and the mission's end: weapon keys, volumes, slow motion, the end banner's
// text and keys, and the pause panel's sliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "mission_ui/agent_panel.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_frame.h"
#include "mission_ui/mission_keys.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/pause_panel.h"
#include "mission_ui/scanner.h"
#include "shell/player_settings.h"
#include "sim/person_orders.h"
#include "tests/mission_ui/mission_input_fixture.h"
#include "tests/mission_ui/scratch_screen.h"
#include "view/camera.h"

namespace {

class MissionKeysTest : public MissionInputTest {
  protected:
    void SetUp() override {
        MissionInputTest::SetUp();
        // Texts of this program's own: the hooks may still hold a start-up's, whose text block
        // went with its machine when that test ended.
        mission_ui_hooks.language_text = [](int32_t) { return "TEXT"; };
        mission_ui_hooks.failed_objective_index = [] { return int32_t{0}; };
        mission_ui_hooks.ticker_text = [] { return ""; };
        saved_music_ = music_volume;
        mission_status = 0;
        end_countdown = 0;
    }
    void TearDown() override {
        music_volume = saved_music_;
        MissionInputTest::TearDown();
    }
    uint16_t saved_music_ = 0;
};

// One press of an agent key selects the agent; only a second press of the same key within
// 7 turns brings the camera to it: also in a mission's first turns, when no key has been
// pressed before.
TEST_F(MissionKeysTest, AnAgentKeyMovesTheCameraOnlyOnItsSecondPress) {
    constexpr int kAgent = 1;
    key_assignments[(ACTION_SELECT_AGENT_1 + kAgent + 1) % kKeyAssignmentCount] = KEY_2;
    for (const uint32_t start : {0u, 3u, 6u, 1000u}) {
        SCOPED_TRACE(start);
        forget_agent_key_presses();
        game_turn = start;
        key_table[KEY_2] = 1;
        handle_mission_keys();
        EXPECT_NE(camera_target_x, agent(kAgent).x >> 8);
        game_turn += 3;
        key_table[KEY_2] = 1;
        handle_mission_keys();
        EXPECT_EQ(camera_target_x, agent(kAgent).x >> 8);
        EXPECT_EQ(camera_target_z, agent(kAgent).z >> 8);
    }
    key_assignments[(ACTION_SELECT_AGENT_1 + kAgent + 1) % kKeyAssignmentCount] = 0;
}

// The second press counts while it comes less than 7 turns after the first: at the game's pace
// of 20 turns a second, two presses up to 0.3 s apart bring the camera, 0.35 s apart do not.
TEST_F(MissionKeysTest, AnAgentKeysSecondPressCountsUpToSixTurnsLater) {
    constexpr int kAgent = 1;
    key_assignments[(ACTION_SELECT_AGENT_1 + kAgent + 1) % kKeyAssignmentCount] = KEY_2;
    for (const auto& [gap, moves] : {std::pair{6u, true}, std::pair{7u, false}}) {
        SCOPED_TRACE(gap);
        forget_agent_key_presses();
        camera_target_x = 0;
        game_turn = 100;
        key_table[KEY_2] = 1;
        handle_mission_keys();
        game_turn += gap;
        key_table[KEY_2] = 1;
        handle_mission_keys();
        EXPECT_EQ(camera_target_x == agent(kAgent).x >> 8, moves);
    }
    key_assignments[(ACTION_SELECT_AGENT_1 + kAgent + 1) % kKeyAssignmentCount] = 0;
}

// Opening the chat entry line in a network game starts the ticker's text at the strip's left
// edge with no scroll pending, wherever the score line had scrolled to.
TEST_F(MissionKeysTest, OpeningTheChatLineStartsTheTickerAtItsLeftEdge) {
    network_game = 1;
    ticker_x = -137;
    ticker_scroll = -20;
    key_table[KEY_ENTER] = 1;
    handle_mission_keys();
    EXPECT_EQ(local_player_record().panel_mode[current_agent & 3], kPanelModeChatEntry);
    EXPECT_EQ(ticker_x, 0);
    EXPECT_EQ(ticker_scroll, 0);
    network_game = 0;
    local_player_record().panel_mode[current_agent & 3] = 0;
}

TEST_F(MissionKeysTest, WeaponKeysSevenAndNineWaitForTheModifiersToGo) {
    agent(0).weapons = (1u << 2) | (1u << 4);  // weapons 3 and 5
    shift_state = SHIFT_STATE_SHIFT;
    key_table[KEY_7] = 1;
    EXPECT_EQ(handle_weapon_keys(), 0);
    EXPECT_EQ(key_table[KEY_7], 1);
    key_table[KEY_7] = 0;
    key_table[KEY_5] = 1;
    EXPECT_EQ(handle_weapon_keys(), 1);
    EXPECT_EQ(slot(0).order, ORDER_SELECT_WEAPON);
    EXPECT_EQ(slot(0).word1, 3);
    shift_state = 0;
    key_table[KEY_9] = 1;  // no fifth weapon: the key is taken, nothing is ordered
    EXPECT_EQ(handle_weapon_keys(), 0);
    EXPECT_EQ(key_table[KEY_9], 0);
}

TEST_F(MissionKeysTest, HoldingKeypadEightRaisesTheMusicToItsTopIn33Frames) {
    music_volume = 0;
    key_table[KEY_KEYPAD_8] = 1;
    int frames_to_top = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        handle_mission_keys();
        if (music_volume == kVolumeLargest && frames_to_top == 0) frames_to_top = frame;
    }
    EXPECT_EQ(frames_to_top, 33);
    EXPECT_EQ(music_volume, kVolumeLargest);
}

TEST_F(MissionKeysTest, SlowMotionRunsTheSequencesAndIsCapped) {
    EXPECT_EQ(run_frame_delay(5), 0u + 1u + 7u + 2u);  // 1, 2, 3 and 4 down to 1
    frame_delay = 0;
    for (int i = 0; i < 30; ++i) {
        key_table[KEY_MINUS] = 1;
        handle_mission_keys();
    }
    EXPECT_EQ(frame_delay, 25000);
    key_table[KEY_EQUALS] = 1;
    handle_mission_keys();
    EXPECT_EQ(frame_delay, 22500);
    frame_delay = 0;
}

TEST_F(MissionKeysTest, CtrlF5SwitchesTheDeveloperDisplayOnlyWithTheDeveloperKeys) {
    struct Case {
        uint8_t cheats;
        uint8_t shift;
        uint8_t display_after;
        uint8_t key_after;
    };
    const uint8_t saved_cheats = cheat_flags;
    for (const Case c :
         {Case{CHEAT_FLAG_DEVELOPER_KEYS, SHIFT_STATE_CTRL, 1, 0}, Case{0, SHIFT_STATE_CTRL, 0, 1},
          Case{CHEAT_FLAG_DEVELOPER_KEYS, 0, 0, 1}}) {
        debug_display = 0;
        cheat_flags = c.cheats;
        shift_state = c.shift;
        key_table[KEY_F5] = 1;
        handle_mission_keys();
        EXPECT_EQ(debug_display, c.display_after) << int{c.cheats} << " " << int{c.shift};
        EXPECT_EQ(key_table[KEY_F5], c.key_after) << int{c.cheats} << " " << int{c.shift};
        key_table[KEY_F5] = 0;
    }
    // A second press switches it off again.
    cheat_flags = CHEAT_FLAG_DEVELOPER_KEYS;
    shift_state = SHIFT_STATE_CTRL;
    debug_display = 1;
    key_table[KEY_F5] = 1;
    handle_mission_keys();
    EXPECT_EQ(debug_display, 0);
    cheat_flags = saved_cheats;
    shift_state = 0;
}

// Ctrl+F3 stops the world's things on the station that presses it: alone that is the player's
// own business, but in a network game the stations would part at once and, the key's setting
// outliving the restart that a check error brings, never meet again.
TEST_F(MissionKeysTest, CtrlF3StopsTheThingsOnlyOutsideANetworkGame) {
    const uint32_t saved_flags = game_flags;
    const uint8_t saved_network = network_game;
    for (const uint8_t networked : {uint8_t{0}, uint8_t{1}}) {
        network_game = networked;
        game_flags = GAME_FLAG_THINGS_UPDATED;
        shift_state = SHIFT_STATE_CTRL;
        key_table[KEY_F3] = 1;
        handle_mission_keys();
        EXPECT_EQ((game_flags & GAME_FLAG_THINGS_UPDATED) != 0, networked != 0)
            << "network game " << int{networked};
        key_table[KEY_F3] = 0;
    }
    network_game = saved_network;
    game_flags = saved_flags;
    shift_state = 0;
}

TEST_F(MissionKeysTest, TheEndBannerNamesResultAndTimeInTheLanguage) {
    mission_ui_hooks.language_text = [](int32_t n) {
        static char text[8][8];
        std::snprintf(text[n & 7], sizeof text[0], "T%d", static_cast<int>(n));
        return static_cast<const char*>(text[n & 7]);
    };
    char out[128];
    struct Case {
        const char* language;
        int status;
        const char* expected;
    };
    const Case cases[] = {
        {"ger", -1, "T638 T634 T639 Zeit 01:02:03"},  {"eng", 1, "T638 T636 T639 Time 01:02:03"},
        {"spa", 1, "T638 T636 T639 Tiempo 01:02:03"}, {"swe", 1, "T638 T636 T639 Tid 01:02:03"},
        {"xyz", 1, "T638 T636 T639 Time 01:02:03"},
    };
    for (const Case& c : cases) {
        format_end_banner(out, sizeof out, c.status, 3723, c.language);
        EXPECT_STREQ(out, c.expected) << c.language;
    }
    mission_ui_hooks.failed_objective_index = [] { return int32_t{2}; };
    mission_ui_hooks.ticker_text = [] { return "NO OBJECTIVE"; };
    format_end_banner(out, sizeof out, -1, 3723, "eng");
    EXPECT_STREQ(out, "T638 T634: NO OBJECTIVE ");
}

TEST_F(MissionKeysTest, AfterAFailureReturnRestartsAndEscEnds) {
    mission_status = -1;
    key_table[KEY_ENTER] = 1;
    run_end_banner();
    EXPECT_EQ(key_table[KEY_R], 1);
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    EXPECT_EQ(end_countdown, 0);
    key_table[KEY_R] = 0;
    key_table[KEY_ESC] = 1;
    run_end_banner();
    EXPECT_EQ(end_countdown, 1);
    EXPECT_EQ(key_table[KEY_ESC], 0);
    end_countdown = 0;
    mission_status = 1;
    key_table[KEY_SPACE] = 1;
    run_end_banner();
    EXPECT_EQ(end_countdown, 1);
    EXPECT_EQ(key_table[KEY_R], 0);
    end_countdown = 0;
}

TEST_F(MissionKeysTest, TheEndCountdownWaitsForTheKeysWhenTheMissionHasNoDelay) {
    int ended = 0;
    static int* ended_at = nullptr;
    ended_at = &ended;
    mission_ui_hooks.update_mission_status = [](int32_t) { return int32_t{1}; };
    mission_ui_hooks.end_mission = [] { ++*ended_at; };
    for (int i = 0; i < 5; ++i) update_mission_frame();
    EXPECT_EQ(ended, 0);
    key_table[KEY_SPACE] = 1;
    update_mission_frame();  // the banner's key ends it in the countdown's step of the frame
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(end_countdown, 0);
    mission_ui_hooks.mission_end_delay = [] { return uint16_t{3}; };
    for (int i = 0; i < 2; ++i) update_mission_frame();
    EXPECT_EQ(ended, 1);
    update_mission_frame();
    EXPECT_EQ(ended, 2);
}

// F8 moves the scanner with the screen: its frame lies at the new screen's place and not at
// the old one's.
TEST_F(MissionKeysTest, F8DrawsTheScannerAtItsPlaceOnTheNewScreen) {
    ScratchScreen screen;
    static ScratchScreen* shown = nullptr;
    shown = &screen;
    mission_ui_hooks.setup_screen_mode = [](uint16_t mode) {
        if (mode == MODE_640_480_8)
            shown->use(mode, 640, 480);
        else
            shown->use(MODE_320_200_8, 320, 200);
    };
    mission_ui_hooks.load_person_sprites = [](int32_t) {};
    mission_ui_hooks.stop_cd_audio = [] {};
    const int16_t saved_zoom = zoom;
    const uint16_t saved_cells[2] = {view_cells_x, view_cells_z};
    const uint8_t saved_frame = scanner_frame_colour, saved_high = high_resolution_mission;
    screen.use(MODE_320_200_8, 320, 200);
    set_mission_scanner_window();
    constexpr uint8_t kFrame = 20;
    scanner_frame_colour = kFrame;
    struct Case {
        uint16_t mode;
        int32_t width, left, top, right, bottom;  // the window on the new screen
        int32_t old_x, old_y;  // on the old place's bottom edge, when on the new screen
    };
    const Case cases[] = {
        {MODE_640_480_8, 640, 1, 341, 130, 460, 33, 190},
        {MODE_320_200_8, 320, 1, 127, 65, 189, -1, -1},
    };
    for (const Case& c : cases) {
        key_table[KEY_F8] = 1;
        handle_view_mode_keys();
        ASSERT_EQ(screen_mode, c.mode);
        std::fill(screen.pixels().begin(), screen.pixels().end(), 0);
        draw_scanner();
        const auto at = [&](int32_t x, int32_t y) { return screen.pixels()[y * c.width + x]; };
        EXPECT_EQ(at(c.left - 1, (c.top + c.bottom) / 2), kFrame) << c.width;
        EXPECT_EQ(at((c.left + c.right) / 2, c.bottom + 1), kFrame) << c.width;
        EXPECT_EQ(at(c.right + 1, c.bottom - 4), kFrame) << c.width;
        if (c.old_x >= 0) {
            EXPECT_NE(at(c.old_x, c.old_y), kFrame) << c.width;
        }
    }
    scanner_frame_colour = saved_frame;
    high_resolution_mission = saved_high;
    zoom = saved_zoom;
    view_cells_x = saved_cells[0], view_cells_z = saved_cells[1];
    select_panel_elements(PANEL_LOW_RESOLUTION);
}

TEST_F(MissionKeysTest, ASliderPressSetsTheVolumeAlongItsBar) {
    const std::pair<int32_t, int32_t> cases[] = {
        {103, 0}, {219, 322}, {161, 161}, {102, -1}, {220, -1}};
    for (const auto& [u, volume] : cases) EXPECT_EQ(slider_volume_at(u), volume) << u;
}

}  // namespace
