// Taps and clicks shorter than a frame: a key or button pressed and let go again between two
// frames reaches the screens as a press in one frame and a release in the next, and a second
// tap as two more frames; the screens act on them as on slower ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/campaign_messages.h"
#include "frontend/front_end_bars.h"
#include "frontend/front_end_resources.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/start_up_settings.h"
#include "tests/frontend/front_end_game.h"

namespace {

class ShortTapsTest : public FrontEndGame {
  protected:
    // After the front end's first entry.
    void show_screen(uint8_t screen) {
        run_frames(2);
        front_end_screen = screen;
        text_entry_active = 0;
        screen_changed = 1;
        run_frames(2);
    }
    // Puts the pointer on a point, a frame before the click.
    void point_at(int32_t x, int32_t y) { move_pointer(x - pointer_x, y - pointer_y); }
};

struct ShortTap {
    const char* name;
    uint16_t key;  // 0: a mouse button
    MouseButton button;
    int taps;  // pressed and let go this many times before the next frame
};

bool down_now(const ShortTap& tap) {
    if (tap.key) return key_table[tap.key] & KEY_HELD;
    switch (tap.button) {
        case MOUSE_LEFT:
            return left_button;
        case MOUSE_RIGHT:
            return right_button;
        default:
            return middle_button;
    }
}

class ShortTapsReachTheFrames : public ShortTapsTest,
                                public ::testing::WithParamInterface<ShortTap> {};

TEST_P(ShortTapsReachTheFrames, EachPressAndReleaseLastsAFrame) {
    const ShortTap& tap = GetParam();
    show_screen(SCREEN_BARS_ONLY);
    for (int i = 0; i < tap.taps; ++i) {
        if (tap.key) {
            keyboard_controller_press(tap.key);
            keyboard_controller_release(tap.key);
        } else {
            mouse_driver_press(tap.button);
            mouse_driver_release(tap.button);
        }
    }
    std::string seen;
    for (int frame = 0; frame < 2 * tap.taps + 1; ++frame) {
        run_frames(1);
        seen += down_now(tap) ? 'v' : '^';
    }
    EXPECT_EQ(seen, std::string(tap.taps == 1 ? "v^^" : "v^v^^"));
}

INSTANTIATE_TEST_SUITE_P(KeysAndButtons, ShortTapsReachTheFrames,
                         ::testing::Values(ShortTap{"Backspace", KEY_BACKSPACE, MOUSE_LEFT, 1},
                                           ShortTap{"LetterTwice", KEY_A, MOUSE_LEFT, 2},
                                           ShortTap{"CursorKeyTwice", KEY_UP, MOUSE_LEFT, 2},
                                           ShortTap{"LeftButton", 0, MOUSE_LEFT, 1},
                                           ShortTap{"RightButtonTwice", 0, MOUSE_RIGHT, 2},
                                           ShortTap{"MiddleButton", 0, MOUSE_MIDDLE, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortTapsTest, AQuickClickOnTheMessageIconOpensTheMessage) {
    add_incoming_message(MESSAGE_MAIL, -1);
    show_screen(SCREEN_BARS_ONLY);
    ASSERT_TRUE(has_new_messages());
    // The icon stands right of the tabs' places (the second tab has none).
    int32_t x = 3;
    for (uint32_t first_sprite : {1u, 33u, 39u, 63u, 148u})
        x += front_end_sprite(ICON_BANK, first_sprite)->width + 3;
    point_at(x + 5, kTabBarY + 15);
    mouse_driver_press(MOUSE_LEFT);
    mouse_driver_release(MOUSE_LEFT);
    run_frames(3);
    EXPECT_FALSE(has_new_messages());
    EXPECT_EQ(front_end_screen, SCREEN_MAIL);
}

TEST_F(ShortTapsTest, QuickBackspaceTapsRubOutALetterEach) {
    run_frames(20);
    const MenuButton& b = widgets.new_game_button;
    point_at(b.x + b.w / 2, b.y + b.h / 2);
    mouse_driver_press(MOUSE_LEFT);
    run_frames(1);
    mouse_driver_release(MOUSE_LEFT);
    run_frames(20);
    ASSERT_EQ(text_entry_active, 1);
    std::strcpy(player_name, "ABCDEFGHIJKLMNO");
    for (int tap = 0; tap < 14; ++tap) {
        keyboard_controller_press(KEY_BACKSPACE);
        keyboard_controller_release(KEY_BACKSPACE);
    }
    run_frames(40);
    EXPECT_STREQ(player_name, "A");
}

}  // namespace
