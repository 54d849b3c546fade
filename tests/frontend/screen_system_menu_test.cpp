// The system menu: its tabs and pages, the volume sliders, the music and option buttons,
// and the two cycling buttons.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/widget_set.h"
#include "gfx/keyboard.h"
#include "shell/services/player_settings.h"
#include "shell/services/start_up_settings.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

struct VolumeCall {
    char which;
    int32_t volume;
};

class SystemMenuTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        create_front_end_widgets();
        system_menu_page = system_menu_page_changed = 0;
        skip_opening_animations = 0;
        calls.clear();
        front_end_hooks.set_sound_master_volume = [](int32_t v) { calls.push_back({'s', v}); };
        front_end_hooks.set_music_master_volume = [](int32_t v) { calls.push_back({'m', v}); };
        front_end_hooks.set_cd_volume = [](uint8_t v) { calls.push_back({'c', v}); };
        saved = {sound_volume, music_volume, cd_volume, panel_style, anim_sprite_bank};
    }
    void TearDown() override {
        sound_volume = saved.sound;
        music_volume = saved.music;
        cd_volume = saved.cd;
        panel_style = saved.panel;
        anim_sprite_bank = saved.pointer;
        shift_state = 0;
        FrontEndTest::TearDown();
    }
    // A frame of a volume box shown at once, the pointer where the test put it.
    void volume_frame(int index) {
        MenuBox& box = widgets.volume_boxes[index];
        box.counter = kWidgetShownAtOnce;
        box.state = 0;
        draw_volume_box(box);
        replay();
    }
    void hold_at(int32_t x, int32_t y) {
        point_at(x, y);
        left_button = 1;
    }
    // A frame of the whole menu; a click on a tab is a press one frame, a release the next.
    void menu_frame() {
        draw_system_menu();
        replay();
    }
    void click_tab(int n) {
        const MenuButton& tab = widgets.tabs[n - 1];
        press_at(tab.x + tab.w / 2, tab.y + tab.h / 2);
        menu_frame();
        release();
        left_pressed = 0;
        menu_frame();
    }

    static inline std::vector<VolumeCall> calls;
    struct {
        uint16_t sound, music, cd;
        int8_t panel;
        uint8_t pointer;
    } saved{};
};

TEST_F(SystemMenuTest, DraggingTheSliderFollowsItsSlant) {
    sound_volume = 0;
    const int32_t y0 = widgets.volume_boxes[0].y;
    hold_at(400, y0 + 40);
    volume_frame(0);
    EXPECT_EQ(sound_volume, 134);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].which, 's');
    EXPECT_EQ(calls[0].volume, 134 * 127 / 322);
    hold_at(620, y0 + 40);  // neither the track nor an arrow
    volume_frame(0);
    EXPECT_EQ(sound_volume, 134);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SystemMenuTest, TheArrowsStepByTenOrByOneWithShift) {
    const int32_t y0 = widgets.volume_boxes[1].y;
    music_volume = 300;
    hold_at(598, y0 + 30);
    for (int i = 0; i < 4; ++i) volume_frame(1);
    EXPECT_EQ(music_volume, 322);
    music_volume = 300;
    shift_state = SHIFT_STATE_SHIFT;
    for (int i = 0; i < 4; ++i) volume_frame(1);
    EXPECT_EQ(music_volume, 304);
    shift_state = 0;
    hold_at(250, y0 + 40);
    music_volume = 5;
    volume_frame(1);
    EXPECT_EQ(music_volume, 0);
}

TEST_F(SystemMenuTest, VolumesReachTheSoundAsTheMastersTake) {
    struct Case {
        uint16_t setting;
        int32_t master, cd;
    };
    for (const Case& c : {Case{322, 127, 88}, Case{228, 89, 62}, Case{161, 63, 44}}) {
        const int32_t y0 = widgets.volume_boxes[2].y;
        cd_volume = 0;
        calls.clear();
        hold_at(c.setting + 266, y0 + 40);
        volume_frame(2);
        EXPECT_EQ(cd_volume, c.setting);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].which, 'c');
        EXPECT_EQ(calls[0].volume, c.cd) << c.setting;
        EXPECT_EQ(master_volume_of(c.setting), c.master);
    }
}

TEST_F(SystemMenuTest, ThePanelAndPointerButtonsCycleWithinTheirKinds) {
    struct Case {
        int8_t from;
        uint8_t right;
        int8_t to;
    };
    for (const Case& c : {Case{2, 0, 0}, Case{-3, 0, -1}, Case{0, 1, 2}, Case{-1, 1, -3},
                          Case{0, 0, 1}, Case{-2, 1, -1}}) {
        panel_style = c.from;
        EXPECT_EQ(cycle_panel_style(c.right), 1);
        EXPECT_EQ(panel_style, c.to) << int{c.from} << " " << int{c.right};
    }
    language_strings[580] = "PANEL A";
    panel_style = -3;
    cycle_panel_style(0);
    EXPECT_STREQ(widgets.panel_style_button.text, "PANEL A");  // -1 names the first panel
    anim_sprite_bank = 5;
    cycle_pointer_set(0);
    EXPECT_EQ(anim_sprite_bank, 0);
    cycle_pointer_set(1);
    EXPECT_EQ(anim_sprite_bank, 5);
}

TEST_F(SystemMenuTest, TheFirstThreeTabsChooseNothingAndTheSixthLeaves) {
    front_end_screen = SCREEN_SYSTEM_MENU;
    for (int i = 0; i < 30; ++i) menu_frame();  // everything open
    for (int n = 1; n <= 3; ++n) {
        click_tab(n);
        EXPECT_EQ(system_menu_page, 0) << n;
    }
    click_tab(4);
    EXPECT_EQ(system_menu_page, 4);
    EXPECT_EQ(widgets.right_title.text, game_text(381));
    click_tab(5);
    EXPECT_EQ(system_menu_page, 5);
    click_tab(6);
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);
    EXPECT_EQ(system_menu_page, 0);
}

TEST_F(SystemMenuTest, TheOptionsPageMirrorsTheDisplayOptionsEveryFrame) {
    lights_option = 0;
    film_option = 1;
    see_through_option = 1;
    game_flags |= GAME_FLAG_DYNAMIC_LIGHTS;
    game_flags &= ~GAME_FLAG_FILM_FRAMES;
    draw_options_panel(widgets.page_box);
    EXPECT_EQ(game_flags & GAME_FLAG_DYNAMIC_LIGHTS, 0u);
    EXPECT_NE(game_flags & GAME_FLAG_FILM_FRAMES, 0u);
    EXPECT_NE(game_flags & GAME_FLAG_SEE_THROUGH, 0u);
    see_through_option = 0;
    draw_options_panel(widgets.page_box);
    EXPECT_EQ(game_flags & GAME_FLAG_SEE_THROUGH, 0u);
}

TEST_F(SystemMenuTest, ClosingThePopUpEntersTheSystemMenusPageAgain) {
    popup_return_screen = SCREEN_SYSTEM_MENU;
    EXPECT_EQ(close_message_popup(0), 1);
    EXPECT_EQ(front_end_screen, SCREEN_SYSTEM_MENU);
    EXPECT_EQ(screen_changed, 1);
    EXPECT_EQ(system_menu_page_changed, 1);
    system_menu_page_changed = 0;
    popup_return_screen = SCREEN_WORLD_MAP;
    close_message_popup(0);
    EXPECT_EQ(system_menu_page_changed, 0);
}

}  // namespace
