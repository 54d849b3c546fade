// The pause panel's press latches: a press on a volume arrow is used up by the arrow, and the
// panel hands the mission back with no press left over, so that a click made while it was
// open does not become an order once the mission runs on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/pause_panel.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "tests/gfx/drawing_harness.h"

namespace {

constexpr uint16_t kPauseKey = KEY_P;

// What the player does in one frame of the open panel (pointer in 320 x 200 pixels).
struct PanelFrame {
    int32_t x, y;
    uint8_t button_held;
    uint8_t left_press, right_press;  // pressed in this frame
    uint8_t pause_down;
};

std::vector<PanelFrame> latch_test_script;
std::vector<uint8_t> left_latch_seen;  // the left-press latch as each frame began

void play_latch_test_frame() {
    const size_t n = left_latch_seen.size();
    left_latch_seen.push_back(left_pressed);
    if (n >= latch_test_script.size()) {
        quit_game = 1;  // a panel that stays open ends the test, not the run
        return;
    }
    const PanelFrame& f = latch_test_script[n];
    pointer_x = f.x;
    pointer_y = f.y;
    left_button = f.button_held;
    if (f.left_press) {
        left_pressed = 1;
        pointer_press_x = f.x, pointer_press_y = f.y;
    }
    if (f.right_press) right_pressed = 1;
    key_table[kPauseKey] = f.pause_down;
}

class PausePanelLatchesTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        saved_hooks_ = mission_ui_hooks;
        saved_screen_ = physical_screen;
        saved_mode_ = screen_mode;
        saved_size_[0] = screen_width, saved_size_[1] = screen_height;
        saved_pause_key_ = key_assignments[ACTION_PAUSE + 1];
        saved_pause_pad_ = pad_assignments[ACTION_PAUSE + 1];
        saved_sound_ = sound_volume;
        reset_mission_ui_hooks();
        mission_ui_hooks.pump_modal_frame = play_latch_test_frame;
        key_assignments[ACTION_PAUSE + 1] = kPauseKey;
        pad_assignments[ACTION_PAUSE + 1] = 0;
        std::memset(key_table, 0, sizeof key_table);
        make_buffer(320, 200);
        physical_screen = nullptr;
        screen_mode = MODE_320_200_8;
        screen_width = 320;
        screen_height = 200;
        pointer_x = pointer_y = pointer_press_x = pointer_press_y = 0;
        left_pressed = right_pressed = left_button = right_button = 0;
        quit_game = 0;
        latch_test_script.clear();
        left_latch_seen.clear();
    }
    void TearDown() override {
        quit_game = 0;
        left_pressed = right_pressed = left_button = 0;
        std::memset(key_table, 0, sizeof key_table);
        sound_volume = saved_sound_;
        key_assignments[ACTION_PAUSE + 1] = saved_pause_key_;
        pad_assignments[ACTION_PAUSE + 1] = saved_pause_pad_;
        mission_ui_hooks = saved_hooks_;
        physical_screen = saved_screen_;
        screen_mode = saved_mode_;
        screen_width = saved_size_[0], screen_height = saved_size_[1];
        DrawingTest::TearDown();
    }

    MissionUiHooks saved_hooks_{};
    uint8_t* saved_screen_ = nullptr;
    uint16_t saved_mode_ = 0;
    int32_t saved_size_[2] = {};
    uint16_t saved_pause_key_ = 0, saved_pause_pad_ = 0;
    uint16_t saved_sound_ = 0;
};

// Both buttons clicked in the top left corner, away from every button and arrow, in the frame
// the pause key goes down; the key comes up in the next.
TEST_F(PausePanelLatchesTest, ClosingWithThePauseKeyClearsBothPressLatches) {
    latch_test_script = {{0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(show_pause_panel(), 0);
    EXPECT_EQ(quit_game, 0);
    EXPECT_EQ(left_latch_seen.size(), 2u);  // closed by the key, not by the script's end
    EXPECT_EQ(left_pressed, 0);
    EXPECT_EQ(right_pressed, 0);
}

// A press on the sound slider's right arrow steps the volume and is used up there: by the
// next frame the latch is clear.
TEST_F(PausePanelLatchesTest, APressOnAVolumeArrowIsUsedUpByIt) {
    sound_volume = 100;
    latch_test_script = {{224, 64, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(show_pause_panel(), 0);
    ASSERT_EQ(left_latch_seen.size(), 3u);
    EXPECT_EQ(left_latch_seen[1], 0);
    EXPECT_EQ(sound_volume, 101);
}

}  // namespace
