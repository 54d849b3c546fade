// The system menu: its tabs and pages, the volume sliders, the music and option buttons,
// and the two cycling buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/widget_set.h"
#include "gfx/keyboard.h"
#include "platform/clock.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "sim/effect_detail.h"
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

TEST_F(SystemMenuTest, AChangedSettingIsMarkedForTheSettingsFile) {
    front_end_screen = SCREEN_SYSTEM_MENU;
    settings_changed = 0;
    for (int i = 0; i < 30; ++i) menu_frame();
    EXPECT_EQ(settings_changed, 0);  // opening the menu changes nothing
    click_tab(5);
    for (int i = 0; i < 40; ++i) menu_frame();
    EXPECT_EQ(settings_changed, 0);
    const MenuButton& high = widgets.option_buttons[3];  // the high-resolution mission: yes
    high_resolution_mission = 0;
    press_at(high.x + high.w / 2, high.y + high.h / 2);
    menu_frame();
    release();
    menu_frame();
    EXPECT_EQ(high_resolution_mission, 1);
    EXPECT_EQ(settings_changed, 1);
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

TEST_F(SystemMenuTest, TheGamesAndNetworkTabsChooseNothingAndTheSixthLeaves) {
    front_end_screen = SCREEN_SYSTEM_MENU;
    for (int i = 0; i < 30; ++i) menu_frame();  // everything open
    for (int n = 2; n <= 3; ++n) {
        click_tab(n);
        EXPECT_EQ(system_menu_page, 0) << n;
    }
    click_tab(1);
    EXPECT_EQ(system_menu_page, 1);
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

// The effect option's first button (text 477, value 1) is the dense set of effects, level 0;
// its second (text 475, value 0) the sparse set, level 1.
TEST_F(SystemMenuTest, TheOptionsPageMirrorsTheEffectOptionIntoTheEffectLevel) {
    const uint8_t saved_option = low_effect_detail;
    const int32_t saved_level = effect_detail_level;
    for (const auto& [option, level] : {std::pair{uint8_t{1}, 0}, std::pair{uint8_t{0}, 1}}) {
        low_effect_detail = option;
        effect_detail_level = 1 - level;
        draw_options_panel(widgets.page_box);
        EXPECT_EQ(effect_detail_level, level) << int{option};
    }
    low_effect_detail = saved_option;
    effect_detail_level = saved_level;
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

// The link set-up and the network page, against a transport that records what it is asked.
class LinkSetUpTest : public SystemMenuTest {
  protected:
    void SetUp() override {
        SystemMenuTest::SetUp();
        link_config = {};
        link_open = 0;
        link_setup = {};
        baud_rate = 19200;
        popup_request = 0;
        for (auto& name : player_names) name[0] = 0;
        std::snprintf(player_name, sizeof player_name, "Ann Lee");
        asked.clear();
        open_answer = 1;
        front_end_hooks.offered_transports = [] {
            return (1u << TRANSPORT_IPX) | (1u << TRANSPORT_COM2);
        };
        front_end_hooks.open_transport = [](TransportConfig* c) {
            asked.push_back("open " + std::to_string(c->kind) + " " +
                            std::to_string(c->socket_offset));
            return open_answer;
        };
        front_end_hooks.close_transport = [] { asked.push_back("close"); };
        front_end_hooks.host_session = [](SessionInfo* info, const char* name) {
            asked.push_back(std::string("host ") + info->name + " " + name);
            return int32_t{1};
        };
        front_end_hooks.join_session = [](SessionInfo* info, const char* name) {
            asked.push_back(std::string("join ") + info->name + " " + name);
            return int32_t{1};
        };
        front_end_hooks.list_sessions = [](SessionInfo* infos, int32_t count) {
            EXPECT_EQ(count, 8);
            std::snprintf(infos[0].name, sizeof infos[0].name, "FIRST");
            std::snprintf(infos[1].name, sizeof infos[1].name, "SECOND");
            return int32_t{2};
        };
        front_end_hooks.lock_session = [] { asked.push_back("lock"); };
        front_end_hooks.session_player_name = [](char* buffer, uint8_t p) {
            if (p > 1) return int32_t{-1};
            std::snprintf(buffer, kPlayerNameBytes, "%s", p == 0 ? "Ann Lee" : "Bo");
            return int32_t{1};
        };
        // The frames keep the front end's 20 a second on the clock.
        clock_use_virtual(true);
        front_end_screen = SCREEN_SYSTEM_MENU;
        for (int i = 0; i < 30; ++i) menu_frame();
        click_tab(1);
        for (int i = 0; i < 60; ++i) menu_frame();  // the page open
    }
    void TearDown() override {
        shift_state = 0;
        clock_use_virtual(false);
        SystemMenuTest::TearDown();
    }
    void menu_frame() {
        clock_advance_microseconds(50'000);
        SystemMenuTest::menu_frame();
    }
    void click_at(int32_t x, int32_t y) {
        press_at(x, y);
        menu_frame();
        release();
        left_pressed = 0;
        menu_frame();
    }
    void click_button(const MenuButton& b) { click_at(b.x + b.w / 2, b.y + b.h / 2); }
    // The n-th line of a list box of the page.
    void click_line(const MenuBox& box, int n) {
        click_at(box.x + 20, box.y + 6 + n * (kGlyphRows + 2 + 4) + 3);
    }

    static inline std::vector<std::string> asked;
    static inline int32_t open_answer = 1;
};

TEST_F(LinkSetUpTest, TheSocketStepsWithinItsRangeAndOpensTheLink) {
    struct Case {
        uint16_t from;
        uint8_t shift;
        uint8_t right;
        uint16_t to;
        const char* label;
    };
    const Case cases[] = {{0, 0, 0, 1, "0001"},
                          {2600, SHIFT_STATE_CTRL, 0, 0, "0000"},
                          {0, 0, 1, 2746, "0ABA"},
                          {20, SHIFT_STATE_SHIFT, 1, 4, "0004"},
                          {20, SHIFT_STATE_SHIFT | SHIFT_STATE_CTRL, 1, 2746, "0ABA"}};
    for (const Case& c : cases) {
        link_config.socket_offset = c.from;
        shift_state = c.shift;
        EXPECT_EQ(step_link_socket(c.right), 1);
        EXPECT_EQ(link_config.socket_offset, c.to) << c.from;
        EXPECT_STREQ(link_socket_label, c.label);
        EXPECT_EQ(link_open, 1);
    }
    // Stepping again closes the link it opened before opening the next.
    EXPECT_EQ(asked[asked.size() - 2], "close");
}

TEST_F(LinkSetUpTest, ALinkThatDoesNotOpenFallsBackToTheFirstSerialPort) {
    open_answer = -1;
    step_link_socket(0);
    EXPECT_EQ(link_open, 0);
    EXPECT_EQ(popup_request, 1);
    EXPECT_STREQ(popup_text, game_text(568));
    EXPECT_EQ(link_config.kind, TRANSPORT_COM1);
    EXPECT_EQ(widgets.socket_button.click, cycle_baud_rate);
    EXPECT_EQ(widgets.socket_button.text, baud_rate_label);
    EXPECT_EQ(widgets.text498_button.text, game_text(499));
}

TEST_F(LinkSetUpTest, TheRateCyclesAroundItsEightValues) {
    baud_rate = 9600;
    cycle_baud_rate(1);
    EXPECT_EQ(baud_rate, 115200);
    EXPECT_STREQ(baud_rate_label, "115200");
    cycle_baud_rate(0);
    EXPECT_EQ(baud_rate, 9600);
    cycle_baud_rate(0);
    EXPECT_EQ(baud_rate, 14400);
}

TEST_F(LinkSetUpTest, OnlyTheOfferedLinksAreListedAndAPressOpensOne) {
    click_line(widgets.link_boxes[0], 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "open 3 0");  // the second offered: COM2
    EXPECT_EQ(link_config.link_class, 1);
    click_line(widgets.link_boxes[0], 0);
    EXPECT_EQ(asked[1], "close");
    EXPECT_EQ(asked[2], "open 1 0");
    EXPECT_EQ(link_config.link_class, 2);
}

TEST_F(LinkSetUpTest, HostingEntersTheNetworkPageAndBeginningLocksTheSession) {
    EXPECT_EQ(host_link_session(0), 0);  // no link yet
    click_line(widgets.link_boxes[0], 0);
    click_button(widgets.link_buttons[0]);
    EXPECT_EQ(asked.back(), "host Ann Lee Ann Lee");
    EXPECT_EQ(link_setup.in_session, LINK_HOSTING);
    for (int i = 0; i < 60; ++i) menu_frame();
    EXPECT_EQ(system_menu_page, kNetworkPage);
    click_button(widgets.network_page_buttons[0]);
    EXPECT_EQ(asked.back(), "lock");
    EXPECT_EQ(front_end_mode, FRONT_END_MODE_NETWORK_START);
    EXPECT_STREQ(player_names[0], "Ann Lee");
    EXPECT_STREQ(player_names[1], "Bo");
    EXPECT_EQ(player_names[2][0], 0);
}

// The host locks its session from the link set-up's flag button, so that no more stations
// join, and opens it again; the button shows the lock. Only a host has a session to lock.
TEST_F(LinkSetUpTest, TheHostLocksAndUnlocksItsSessionFromTheFlagButton) {
    static int32_t state;
    state = 0;
    front_end_hooks.session_state = [] { return state; };
    front_end_hooks.lock_session = [] {
        asked.push_back("lock");
        state = 2;
    };
    front_end_hooks.unlock_session = [] {
        asked.push_back("unlock");
        state = 1;
    };
    EXPECT_EQ(toggle_link_flag(0), 1);
    EXPECT_TRUE(asked.empty());
    click_line(widgets.link_boxes[0], 0);
    click_button(widgets.link_buttons[0]);
    state = 1;
    click_tab(1);
    for (int i = 0; i < 60; ++i) menu_frame();
    ASSERT_EQ(system_menu_page, 1);
    click_button(widgets.link_flag_button);
    EXPECT_EQ(asked.back(), "lock");
    EXPECT_STREQ(widgets.link_flag_button.text, "X");
    click_button(widgets.link_flag_button);
    EXPECT_EQ(asked.back(), "unlock");
    EXPECT_STREQ(widgets.link_flag_button.text, "");
    // Leaving the session takes the mark away with it.
    toggle_link_flag(0);
    leave_link_session(0);
    EXPECT_STREQ(widgets.link_flag_button.text, "");
}

// A listing hears only the advertisements sent since the one before: a host heard in every
// other listing (every two seconds) stays on the list, and stays chosen, until it has gone
// unheard for a while.
TEST_F(LinkSetUpTest, ASessionStaysListedBetweenItsAdvertisements) {
    static int listings;
    static bool host_quiet;
    listings = 0;
    host_quiet = false;
    front_end_hooks.list_sessions = [](SessionInfo* infos, int32_t) {
        if (host_quiet || listings++ % 2) return int32_t{0};
        std::snprintf(infos[0].name, sizeof infos[0].name, "FIRST");
        infos[0].host_node[0] = 7;
        infos[0].player_count = static_cast<uint16_t>(listings);
        return int32_t{1};
    };
    click_line(widgets.link_boxes[0], 0);
    click_line(widgets.link_boxes[1], 0);
    for (int i = 0; i < 200; ++i) {
        menu_frame();
        ASSERT_EQ(link_setup.session_count, 1) << i;
    }
    EXPECT_EQ(link_setup.chosen_session, 0);
    EXPECT_GT(link_setup.sessions[0].player_count, 1);  // the latest advertisement's record
    host_quiet = true;
    for (int i = 0; i < 200; ++i) menu_frame();
    EXPECT_EQ(link_setup.session_count, 0);
    EXPECT_EQ(link_setup.chosen_session, kNothing);
}

// A session no longer heard (its host locked it, or its game ended) leaves the list once it has
// gone unheard for three seconds, whatever the page showed meanwhile: the first frame of the
// page drawn again after that lists none of it.
TEST_F(LinkSetUpTest, ASessionUnheardForAWhileLeavesTheListWhateverThePageShowedMeanwhile) {
    static bool heard;
    heard = true;
    front_end_hooks.list_sessions = [](SessionInfo* infos, int32_t) {
        if (!heard) return int32_t{0};
        std::snprintf(infos[0].name, sizeof infos[0].name, "FIRST");
        return int32_t{1};
    };
    click_line(widgets.link_boxes[0], 0);
    for (int i = 0; i < 30; ++i) menu_frame();
    ASSERT_EQ(link_setup.session_count, 1);
    heard = false;
    // Quiet for a second and a half (heard last at most a second before): still listed.
    for (int i = 0; i < 30; ++i) menu_frame();
    EXPECT_EQ(link_setup.session_count, 1);
    // The page not drawn for two seconds (another screen, a pop-up over it).
    clock_advance_microseconds(2'000'000);
    menu_frame();
    EXPECT_EQ(link_setup.session_count, 0);
}

// A session still heard stays listed, and chosen, when the page is drawn again after a while:
// the first frame back lists what came meanwhile before it forgets what did not.
TEST_F(LinkSetUpTest, ASessionStillHeardStaysChosenWhenThePageIsDrawnAgainAfterAWhile) {
    front_end_hooks.list_sessions = [](SessionInfo* infos, int32_t) {
        std::snprintf(infos[0].name, sizeof infos[0].name, "FIRST");
        return int32_t{1};
    };
    click_line(widgets.link_boxes[0], 0);
    for (int i = 0; i < 30; ++i) menu_frame();
    click_line(widgets.link_boxes[1], 0);
    ASSERT_EQ(link_setup.chosen_session, 0);
    // Away from the page for four seconds, at every point of the listings' round.
    for (int frames = 1; frames <= 20; ++frames) {
        SCOPED_TRACE(frames);
        for (int i = 0; i < frames; ++i) menu_frame();
        clock_advance_microseconds(4'000'000);
        menu_frame();
        EXPECT_EQ(link_setup.session_count, 1);
        EXPECT_EQ(link_setup.chosen_session, 0);
    }
}

TEST_F(LinkSetUpTest, JoiningTakesTheChosenSessionAndLeavingClosesTheLink) {
    click_line(widgets.link_boxes[0], 0);
    for (int i = 0; i < 3; ++i) menu_frame();  // the sessions heard
    EXPECT_EQ(join_link_session(0), 0);        // none chosen
    click_line(widgets.link_boxes[1], 1);
    click_button(widgets.link_buttons[1]);
    EXPECT_EQ(asked.back(), "join SECOND Ann Lee");
    EXPECT_EQ(link_setup.in_session, LINK_JOINED);
    for (int i = 0; i < 60; ++i) menu_frame();
    click_button(widgets.network_page_buttons[1]);
    EXPECT_EQ(asked.back(), "close");
    EXPECT_EQ(link_open, 0);
    EXPECT_EQ(link_setup.in_session, LINK_NO_SESSION);
    menu_frame();
    EXPECT_EQ(system_menu_page, 1);
}

}  // namespace
