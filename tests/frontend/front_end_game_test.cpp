// The front end as the game runs it on the demo data: its first entry, keys and the mouse,
// screen requests, the launch of a mission and the return from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "audio/fli_player.h"
#include "frontend/calendar.h"
#include "frontend/campaign_chain.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "game/map_loader.h"
#include "gfx/controllers.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "mission_ui/front_end_scanner.h"
#include "mission_ui/mission_frame.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/weapon_prices.h"
#include "tests/fixtures/demo_campaign.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/fixtures/demo_network.h"
#include "tests/frontend/front_end_game.h"
#include "view/camera.h"

namespace {

class FrontEndGameTest : public FrontEndGame {
  protected:
    // Moves the pointer onto a point and clicks there with the left button.
    void click(int32_t x, int32_t y) {
        move_pointer(x - pointer_x, y - pointer_y);
        mouse_driver_press(MOUSE_LEFT);
        run_frames(1);
        mouse_driver_release(MOUSE_LEFT);
        run_frames(1);
    }
    void click(const MenuButton& b) { click(b.x + b.w / 2, b.y + b.h / 2); }
    // A campaign with the first mission of side 0 filed and its city chosen on the map.
    void open_campaign_mission(uint8_t city) {
        add_incoming_message(MESSAGE_BRIEFING, 104);
        file_incoming_message();
        mission_stats_slot = 1;
        world_map_city = city;
    }
    // The first mission launched, ended with the status, and the debrief shown.
    void play_and_return(int16_t status) {
        // The launch waits for its sound to end; here it has ended at once.
        front_end_hooks.is_sample_playing = [](int32_t, uint16_t) { return false; };
        run_frames(2);
        open_campaign_mission(0);
        launch_mission = 1;
        run_frames(4);
        ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
        mission_stats[1].counts[0] = 4;
        mission_stats[1].counts[1] = 2;
        mission_stats[1].agents_lost = 1;
        credits += 700;
        mission_status = status;
        display_state = DISPLAY_STATE_FRONT_END;
        run_frames(150);  // every box open and its text typed
        EXPECT_EQ(front_end_screen, SCREEN_DEBRIEF);
    }
    void show_screen(uint8_t screen) {
        front_end_screen = screen;
        text_entry_active = 0;
        screen_changed = 1;
    }
};

TEST_F(FrontEndGameTest, TheGameStartsIntoTheStartMenu) {
    EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
    run_frames(20);
    EXPECT_EQ(front_end_state, FRONT_END_RUNNING);
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);
    EXPECT_EQ(screen_mode, MODE_640_480_8);
    EXPECT_EQ(credits, kStartingCredits);
    EXPECT_EQ(city_count, fixtures::kDemoNetworkCity + 1);
    EXPECT_STREQ(city_line(0, 0), "HARBOUR CITY");
    EXPECT_GT(widgets.quit_button.counter, kWidgetOpenAfter);
    expect_screen("start_menu", 0xefefab431713cd68ull);
}

TEST_F(FrontEndGameTest, TheBarsFrameAnEmptyScreen) {
    run_frames(2);
    open_campaign_mission(0);
    add_incoming_message(MESSAGE_MAIL, -1);
    credits = 1234567;
    show_screen(SCREEN_BARS_ONLY);
    run_frames(3);
    expect_screen("bars_only", 0xb85acc3aba83c575ull);
}

TEST_F(FrontEndGameTest, TheMouseOpensTheNewGameSetUpAndEscapeLeadsBackAndOut) {
    run_frames(20);
    click(widgets.new_game_button);
    EXPECT_EQ(front_end_screen, SCREEN_NEW_GAME);
    EXPECT_EQ(text_entry_active, 1);
    run_frames(20);
    tap_key(KEY_ESC);
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);
    run_frames(20);
    tap_key(KEY_ESC);
    EXPECT_EQ(quit_game, 1);
}

// Going back to the start menu and into the set-up again shows the name box as the first
// visit did: its frame, the label and the entry field, not only the typed name.
TEST_F(FrontEndGameTest, TheNewGameSetUpDrawsItsNameBoxOnEveryVisit) {
    const MenuBox& box = widgets.name_box;
    auto name_box = [&] {
        const fixtures::FramePicture frame = screen();
        std::vector<uint8_t> rows;
        for (int32_t y = box.y; y < box.y + box.h; ++y)
            rows.insert(rows.end(), frame.pixels.begin() + y * frame.width + box.x,
                        frame.pixels.begin() + y * frame.width + box.x + box.w);
        return rows;
    };
    run_frames(20);
    click(widgets.new_game_button);
    run_frames(40);
    const std::vector<uint8_t> first = name_box();
    const bool cursor_shown = game_turn & 1;
    // The frame in the box's colour, the label's letters in the first font's (247).
    EXPECT_GT(std::count(first.begin(), first.end(), box.frame_colour), box.w);
    EXPECT_GT(std::count(first.begin(), first.end(), uint8_t{247}), 20);
    click(widgets.setup_back_button);
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);
    run_frames(20);
    click(widgets.new_game_button);
    EXPECT_EQ(front_end_screen, SCREEN_NEW_GAME);
    run_frames(40);
    if (bool(game_turn & 1) != cursor_shown) run_frames(1);  // the cursor blinks
    EXPECT_EQ(name_box(), first);
}

TEST_F(FrontEndGameTest, ANewGameTakesTheTypedNameAndOpensTheFirstBriefing) {
    run_frames(20);
    click(widgets.new_game_button);
    run_frames(20);
    // The name of the last player stands in the box until it is rubbed out.
    for (size_t i = std::strlen(player_name); i > 0; --i) tap_key(KEY_BACKSPACE);
    for (uint16_t key : {KEY_J, KEY_O, KEY_E, KEY_SPACE, KEY_B, KEY_O}) tap_key(key);
    EXPECT_STREQ(player_name, "JOE BO");
    expect_screen("new_game_setup", 0x15afb19502463abcull);
    click(widgets.start_button);
    EXPECT_STREQ(player_name, "Joe Bo");
    EXPECT_EQ(front_end_screen, SCREEN_BARS_ONLY);
    EXPECT_EQ(credits, kStartingCredits);
    EXPECT_EQ(open_missions[1], 104);
    EXPECT_TRUE(has_new_messages());
    run_frames(5);
    expect_screen("new_game_started", 0xb91a2cac6ce8f443ull);
}

TEST_F(FrontEndGameTest, FunctionKeysChangeScreensOnlyWhereTheyMay) {
    run_frames(2);
    tap_key(KEY_F2);
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);  // no F keys on the start menu
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F2);
    EXPECT_EQ(front_end_screen, SCREEN_WORLD_MAP);
    EXPECT_STREQ(widgets.title_box.text, game_text(368));
    tap_key(KEY_F5);  // no research: nothing
    EXPECT_EQ(front_end_screen, SCREEN_WORLD_MAP);
    tap_key(KEY_F6);  // no message selected: nothing
    EXPECT_EQ(front_end_screen, SCREEN_WORLD_MAP);
    tap_key(KEY_F1);
    EXPECT_EQ(front_end_screen, SCREEN_SYSTEM_MENU);
    tab_bar_locked = 1;
    tap_key(KEY_F4);
    EXPECT_EQ(front_end_screen, SCREEN_SYSTEM_MENU);
    tab_bar_locked = 0;
}

TEST_F(FrontEndGameTest, F6OpensTheSelectedMessage) {
    run_frames(2);
    open_campaign_mission(0);
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F6);
    EXPECT_EQ(front_end_screen, SCREEN_MAIL);
    EXPECT_NE(std::string(message_text).find("FIRST CONTACT"), std::string::npos);
}

TEST_F(FrontEndGameTest, TheBriefingShowsItsCityAndSellsItsEntries) {
    run_frames(2);
    open_campaign_mission(0);
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F6);
    run_frames(60);
    EXPECT_EQ(briefing_city, 0);
    EXPECT_TRUE(briefing_view.loaded);
    EXPECT_EQ(cities[0].entries_bought, 1);  // the free entry
    EXPECT_EQ(briefing_entry, 0);
    EXPECT_EQ(scanner_map[0], 8);  // the demo city's image: a road in the corner
    click(widgets.briefing_buy_button);
    EXPECT_EQ(cities[0].entries_bought, 2);
    EXPECT_EQ(credits, kStartingCredits - 500);
    run_frames(10);
    expect_screen("briefing", 0x8d31a249f6d6aefdull);
    click(widgets.show_on_map_button);
    EXPECT_EQ(front_end_screen, SCREEN_WORLD_MAP);
}

TEST_F(FrontEndGameTest, TheWorldMapPicksTheBriefingsCityAndAcceptStartsItsMission) {
    run_frames(2);
    open_campaign_mission(0);
    world_map_city = kNothing;
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F2);
    run_frames(80);
    EXPECT_EQ(world_map_view.phase, 4);
    const City& home = cities[0];
    click(widgets.world_map_box.x + home.map_x + 2, widgets.world_map_box.y + home.map_y + 3);
    EXPECT_EQ(world_map_city, 0);
    run_frames(40);
    EXPECT_EQ(world_map_view.cursor_arrived, 1);
    expect_screen("world_map", 0xc72f327c9671f7c3ull);
    click(widgets.accept_button);
    EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(current_mission, 104);
}

TEST_F(FrontEndGameTest, TheDebriefReportsAWonMission) {
    play_and_return(1);
    expect_screen("debrief_won", 0xdb28b821594a2b1full);
}

TEST_F(FrontEndGameTest, TheDebriefReportsALostMission) {
    play_and_return(-1);
    expect_screen("debrief_lost", 0x3dee38af334026dbull);
}

// The demo's font is tall for the people box's ten rows: they are brought closer together, so
// that the last count is drawn inside the box. A change of it shows there, and nowhere on the
// box's frame or below the box.
TEST_F(FrontEndGameTest, ThePeopleBoxsLastCountStaysInsideItsFrame) {
    play_and_return(1);
    const MenuBox& box = widgets.people_box;
    const int32_t right = box.x + box.w - 1, bottom = box.y + box.h - 1;
    // The box's lower half with its frame, and the rows below it down to the tab bar.
    auto lower_half = [&] {
        const fixtures::FramePicture frame = screen();
        std::vector<uint8_t> rows;
        for (int32_t y = box.y + box.h / 2; y <= bottom + 16; ++y)
            rows.insert(rows.end(), frame.pixels.begin() + y * frame.width + box.x,
                        frame.pixels.begin() + y * frame.width + right + 1);
        return rows;
    };
    const std::vector<uint8_t> before = lower_half();
    current_mission_stats()->persuasions = 88;
    run_frames(2);
    const std::vector<uint8_t> after = lower_half();
    const size_t width = static_cast<size_t>(box.w);
    const size_t frame_row = static_cast<size_t>(box.h - 1 - box.h / 2);
    size_t changed_inside = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        const size_t row = i / width, column = i % width;
        ASSERT_LT(row, frame_row) << "a changed pixel on or below the frame, column " << column;
        ASSERT_GT(column, 0u);
        ASSERT_LT(column, width - 1);
        ++changed_inside;
    }
    EXPECT_GT(changed_inside, 20u);
    // The frame itself is whole.
    for (size_t column = 0; column < width; ++column)
        EXPECT_EQ(after[frame_row * width + column], box.frame_colour) << column;
}

TEST_F(FrontEndGameTest, TheSystemMenuShowsTheSoundAndOptionsPagesAndLeaves) {
    run_frames(2);
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F1);
    run_frames(30);
    click(widgets.tabs[3]);
    run_frames(60);
    EXPECT_EQ(system_menu_page, 4);
    expect_screen("system_menu_sound", 0x954ed2a70e3ac4c7ull);
    click(widgets.tabs[4]);
    run_frames(60);
    EXPECT_EQ(system_menu_page, 5);
    expect_screen("system_menu_options", 0xb6bb687b36d707b0ull);
    const uint8_t skip = skip_opening_animations;
    click(widgets.option_buttons[skip ? 0 : 1]);
    EXPECT_EQ(skip_opening_animations, skip ? 0 : 1);
    click(widgets.tabs[5]);
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);
    skip_opening_animations = skip;
}

// A campaign given up by the system menu's leave tab, or lost, is gone: the start menu's
// bar shows the money and the date a new campaign begins with, as when the game started.
TEST_F(FrontEndGameTest, TheStartMenuShowsANewCampaignsMoneyAndDateAfterTheOldOneEnds) {
    front_end_hooks.is_sample_playing = [](int32_t, uint16_t) { return false; };
    for (const bool lost : {false, true}) {
        run_frames(2);
        open_campaign_mission(0);
        credits = 1234;
        set_game_date(17, 9, 75);
        if (lost) {
            launch_mission = 1;
            run_frames(4);
            ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
            campaign_lost = 1;
            display_state = DISPLAY_STATE_FRONT_END;
            run_frames(2);
        } else {
            show_screen(SCREEN_BARS_ONLY);
            run_frames(1);
            tap_key(KEY_F1);
            run_frames(30);
            click(widgets.tabs[5]);
        }
        EXPECT_EQ(front_end_screen, SCREEN_START_MENU) << lost;
        EXPECT_EQ(credits, kStartingCredits) << lost;
        EXPECT_EQ(game_day, 2) << lost;
        EXPECT_EQ(game_month, 6) << lost;
        EXPECT_EQ(game_year, 74) << lost;
    }
}

TEST_F(FrontEndGameTest, TheLinkSetUpOffersNoLinkWhereTheMachineHasNone) {
    const uint8_t skip = skip_opening_animations;
    run_frames(2);
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F1);
    run_frames(30);
    click(widgets.tabs[0]);
    run_frames(80);
    EXPECT_EQ(system_menu_page, 1);
    expect_screen("system_menu_link", 0xbba5ee93c4358f09ull);
    click(widgets.link_buttons[0]);  // hosting needs an open link
    EXPECT_EQ(system_menu_page, 1);
    skip_opening_animations = skip;
}

TEST_F(FrontEndGameTest, TheEquipmentScreenBuysAWeaponForTheSelectedAgent) {
    run_frames(2);
    reset_research();
    random_seed = kInitialRandomSeed;  // the same agents' names whatever ran before
    new_roster();
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F4);
    run_frames(80);
    tap_key(KEY_4);
    EXPECT_EQ(selected_agent, 3);
    const MenuTextBox& list = widgets.weapon_list_box;
    // The second weapon on offer, which the fourth agent does not carry yet.
    click(list.x + 60, list.y + list.top_offset + list.line_height * 3 / 2);
    EXPECT_EQ(selected_weapon, 1);
    run_frames(20);  // the buy button opens
    const int32_t before = credits;
    click(widgets.buy_button);
    EXPECT_EQ(credits, before - weapon_price(2) * 100);
    EXPECT_NE(local_player_record().agent_weapons[3] & 2u, 0u);
    EXPECT_NE(roster_weapons[3] & 2u, 0u);
    run_frames(20);
    expect_screen("equipment", 0x7e42b0d8e7bb6c33ull);
}

// A weapon chosen in the list shows its film in the info box: the demo's film draws the
// weapon as its inventory slot does, centred in the film's window, and no words.
TEST_F(FrontEndGameTest, AChosenWeaponsFilmShowsTheWeaponItself) {
    run_frames(2);
    reset_research();
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F4);
    run_frames(80);
    const MenuTextBox& list = widgets.weapon_list_box;
    click(list.x + 60, list.y + list.top_offset + list.line_height / 2);
    ASSERT_EQ(selected_weapon, 0);
    run_frames(20);
    const fixtures::FramePicture frame = screen();
    const SpritePicture look = fixtures::demo_weapon_picture(0);
    constexpr int32_t kFilmX = 429, kFilmY = 157, kFilmWidth = 200, kFilmHeight = 140;
    const int32_t left = kFilmX + (kFilmWidth - look.width) / 2;
    const int32_t top = kFilmY + (kFilmHeight - look.height) / 2;
    int32_t drawn = 0, missing = 0;
    for (int32_t y = 0; y < look.height; ++y)
        for (int32_t x = 0; x < look.width; ++x) {
            const int16_t colour = look.pixels[static_cast<size_t>(y * look.width + x)];
            if (colour == kClearPixel) continue;
            ++drawn;
            missing +=
                frame.pixels[static_cast<size_t>((top + y) * frame.width + left + x)] != colour;
        }
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(missing, 0);
}

// The game started in either screen mode (-h or not): the front end is the same at 640 x 480.
class EquipmentListPresses : public FrontEndGameTest, public testing::WithParamInterface<bool> {
  protected:
    void before_start() override { screen_mode = GetParam() ? MODE_640_480_8 : MODE_320_200_8; }
};

// Every row of every name the list draws selects that name's weapon: the rows are read off
// the screen, and each is pressed at the name's first column and its middle.
TEST_P(EquipmentListPresses, APressAnywhereOnAWeaponsNameSelectsIt) {
    run_frames(2);
    reset_research();
    new_roster();
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F4);
    run_frames(80);
    tap_key(KEY_1);
    selected_weapon = kNothing;
    run_frames(4);
    std::vector<uint8_t> listed;
    for (uint8_t w = 0; w < 32; ++w)
        if ((weapons_researched >> w & 1u) && w != 13 && w != 18 && w != 22) listed.push_back(w);
    const MenuTextBox& list = widgets.weapon_list_box;
    // Right of the icons, inside the list's text window; a name in the list's own colour.
    const int32_t left = list.x + 4 + 30, right = list.x + list.w - 16;
    const int32_t top = list.y + list.top_offset, bottom = list.y + list.h - 4;
    const fixtures::FramePicture frame = screen();
    struct Name {
        int32_t top = 0, bottom = 0, left = 0, right = 0;
    };
    std::vector<Name> names;
    bool in_name = false;
    for (int32_t y = top; y < bottom; ++y) {
        int32_t first = -1, last = -1;
        for (int32_t x = left; x < right; ++x)
            if (frame.pixels[static_cast<size_t>(y * frame.width + x)] == 1) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0 && !in_name) names.push_back({y, y, first, last});
        if (first >= 0) {
            Name& n = names.back();
            n.bottom = y;
            n.left = std::min(n.left, first);
            n.right = std::max(n.right, last);
        }
        in_name = first >= 0;
    }
    ASSERT_EQ(names.size(), listed.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const Name& n = names[k];
        for (int32_t y = n.top; y <= n.bottom; ++y)
            for (int32_t x : {n.left, (n.left + n.right) / 2}) {
                selected_weapon = kNothing;
                click(x, y);
                EXPECT_EQ(selected_weapon, listed[k]) << "a press at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreenModes, EquipmentListPresses, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Large" : "Small";
                         });

TEST_F(FrontEndGameTest, TheCyberneticsScreenFitsTheBaseModification) {
    run_frames(2);
    load_item_texts();  // as a new game does
    reset_research();
    random_seed = kInitialRandomSeed;
    new_roster();
    show_screen(SCREEN_BARS_ONLY);
    run_frames(1);
    tap_key(KEY_F3);
    run_frames(80);
    tap_key(KEY_1);
    EXPECT_EQ(selected_agent, 0);
    run_frames(10);
    // Without the base only the base modifications are listed; the first is level 1.
    const MenuTextBox& info = widgets.cybernetics_info_box;
    click(info.x + 40, info.y + 8);
    EXPECT_EQ(selected_mod, 6);
    run_frames(20);
    click(widgets.buy_button);
    EXPECT_EQ(local_player_record().agent_mods[0] >> 6 & 7, 1);
    EXPECT_EQ(credits, kStartingCredits - 5000);
    run_frames(20);
    expect_screen("cybernetics", 0xce71b52e9c1c3093ull);
    // With the base fitted every researched mod is listed; the first is of the legs.
    click(info.x + 40, info.y + 8);
    EXPECT_EQ(selected_mod, 0);
    run_frames(40);
    expect_screen("cybernetics_mod", 0x9fe7de64d5d7f8e3ull);
    // Its description in place of its film, then back to the list.
    click(info.x + 60, info.y + 60);
    EXPECT_EQ(show_item_text, 1);
    run_frames(40);
    expect_screen("cybernetics_description", 0x6460b2e1d20b7498ull);
    click(widgets.cybernetics_back_button);
    EXPECT_EQ(selected_mod, kNothing);
    EXPECT_TRUE(widgets.buy_button.state & kWidgetRestart);
}

TEST_F(FrontEndGameTest, APressNoScreenTookIsGoneTheNextFrame) {
    run_frames(2);
    left_pressed = 1;
    pointer_press_x = pointer_press_y = 5;
    run_front_end();
    EXPECT_EQ(left_pressed, 0);
}

TEST_F(FrontEndGameTest, AHeldControllerButtonClicksOnce) {
    run_frames(20);
    const MenuButton& b = widgets.new_game_button;
    move_pointer(b.x + 4 - pointer_x, b.y + 4 - pointer_y);
    controller_state.buttons[0] = 1;
    run_front_end();
    EXPECT_EQ(front_end_screen, SCREEN_START_MENU);
    run_front_end();
    controller_state.buttons[0] = 0;
    run_front_end();
    EXPECT_EQ(front_end_screen, SCREEN_NEW_GAME);
}

TEST_F(FrontEndGameTest, MissingResourcesStopTheFrontEnd) {
    std::filesystem::remove(dir.path() + "/data/icons0-0.tab");
    static int stopped = 0;
    stopped = 0;
    front_end_hooks.resources_missing = [] { ++stopped; };
    testing::internal::CaptureStderr();
    run_frames(1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("data/icons0-0.tab"), std::string::npos);
    EXPECT_EQ(display_state, DISPLAY_STATE_WORLD);
    EXPECT_EQ(stopped, 1);
}

TEST_F(FrontEndGameTest, ALaunchLoadsTheChosenCitysMissionAndTheReturnShowsTheDebrief) {
    run_frames(2);
    open_campaign_mission(0);
    launch_mission = 1;
    run_frames(1);
    EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(front_end_state, FRONT_END_RETURNING);
    EXPECT_EQ(current_mission, 104);
    EXPECT_EQ(loaded_map_number, missions[104].map);
    EXPECT_STREQ(mission_name, "FIRST CONTACT");
    EXPECT_EQ(screen_mode, MODE_320_200_8);
    EXPECT_EQ(launch_mission, 0);
    run_frames(3);
    // The mission ends won.
    mission_stats[1].counts[0] = 4;
    mission_status = 1;
    const uint8_t day = game_day;
    display_state = DISPLAY_STATE_FRONT_END;
    run_frames(1);
    EXPECT_EQ(front_end_state, FRONT_END_RUNNING);
    EXPECT_EQ(front_end_screen, SCREEN_DEBRIEF);
    EXPECT_EQ(screen_mode, MODE_640_480_8);
    EXPECT_EQ(mission_list_count, 0);
    EXPECT_EQ(mission_stats[0].counts[0], 4);
    EXPECT_EQ(mission_stats_slot, 0);
    EXPECT_NE(game_day, day);
}

// The level's preparation sets the current mission's objectives back to unmet: the launch
// names the new mission before it, so that nothing the last mission met carries over.
TEST_F(FrontEndGameTest, ALaunchNamesTheMissionBeforeItsLevelIsPrepared) {
    static uint16_t prepared_as = 0;
    prepared_as = 0;
    front_end_hooks.prepare_level = [] { prepared_as = current_mission; };
    run_frames(2);
    current_mission = 1;  // the mission played before
    open_campaign_mission(0);
    launch_mission = 1;
    run_frames(1);
    EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(prepared_as, 104);
    EXPECT_EQ(current_mission, 104);
}

// The pause panel shows the name of the mission played: each of the demo's has its own.
TEST_F(FrontEndGameTest, EveryDemoMissionHasANameOfItsOwn) {
    run_frames(2);
    ASSERT_GT(mission_count, 100);
    std::set<std::string> names;
    for (uint16_t m = 1; m < mission_count; ++m) {
        if (is_empty_mission(missions[m])) continue;
        load_mission_name(static_cast<uint8_t>(m));
        EXPECT_STRNE(mission_name, "") << "mission " << m;
        EXPECT_TRUE(names.insert(mission_name).second) << "mission " << m << ": " << mission_name;
    }
}

// THE LAST GATE runs straight on into THE TOWER without the front end: the pause panel then
// names the mission played now, not the one before it.
TEST_F(FrontEndGameTest, TheMissionThatRunsOnFromTheOneBeforeIsNamed) {
    run_frames(2);
    add_open_mission(fixtures::kDemoBeforeLastMission);
    current_mission = fixtures::kDemoBeforeLastMission;
    load_mission_name(fixtures::kDemoBeforeLastMission);
    ASSERT_STREQ(mission_name, "THE LAST GATE");
    mission_status = 1;
    end_mission();
    EXPECT_EQ(current_mission, fixtures::kDemoLastMission);
    EXPECT_STREQ(mission_name, "THE TOWER");
}

TEST_F(FrontEndGameTest, AHighResolutionLaunchWidensTheViewAndShowsTheFilmsFirstFrame) {
    const int16_t old_zoom = zoom;
    const uint16_t old_cells_x = view_cells_x, old_cells_z = view_cells_z;
    run_frames(2);
    open_campaign_mission(0);
    high_resolution_mission = 1;
    launch_mission = 1;
    run_frames(1);
    EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(screen_mode, MODE_640_480_8);
    EXPECT_EQ(zoom, 400);
    EXPECT_EQ(view_cells_x, 30);
    EXPECT_EQ(view_cells_z, 30);
    const FliPlaySlot& film = fli_slots[0];
    EXPECT_EQ(film.type, FLI_FILM);
    EXPECT_GE(film.file, 0) << film.name;
    EXPECT_EQ(film.frames_shown, 1);
    reset_fli_slots();
    zoom = old_zoom;
    view_cells_x = old_cells_x;
    view_cells_z = old_cells_z;
}

TEST_F(FrontEndGameTest, ALaunchWithoutAMissionForTheCityIsRefused) {
    run_frames(2);
    open_campaign_mission(1);  // a city on another map
    show_screen(SCREEN_WORLD_MAP);
    run_frames(1);
    launch_mission = 1;
    run_frames(1);
    EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
    EXPECT_EQ(front_end_state, FRONT_END_RUNNING);
    EXPECT_EQ(launch_mission, 0);
    EXPECT_EQ(front_end_screen, SCREEN_WORLD_MAP);
}

TEST_F(FrontEndGameTest, TheLinksWaitsAbortWhileEscapeIsHeld) {
    run_frames(1);
    EXPECT_EQ(front_end_link_idle(), 0);
    key_table[KEY_ESC] = 1;
    EXPECT_EQ(front_end_link_idle(), -7);
    key_table[KEY_ESC] = 0;
}

TEST_F(FrontEndGameTest, LeavingWithoutAMissionLetsTheWorldRunUndrawn) {
    run_frames(2);
    leave_front_end = 1;
    run_frames(1);
    EXPECT_EQ(display_state, DISPLAY_STATE_WORLD);
    EXPECT_EQ(front_end_state, FRONT_END_RETURNING);
}

// The station was player 1 of a session of three that player 2 hosted; back from the game it
// plays alone again, as player 0 of a session of its own.
// The demo's network mission is played on the third city's map: a network game launched on
// that city plays it, and every player taking part, the local one too, has its squad.
// A network launch as the link set-up's begin asks for it: this station hosts a game of two.
void launch_network_game_of_two() {
    front_end_hooks.is_sample_playing = [](int32_t, uint16_t) { return false; };
    host_player = 0;
    front_end_hooks.own_player_number = [] { return uint8_t{0}; };
    front_end_hooks.session_player_count = [] { return uint8_t{2}; };
    front_end_mode = FRONT_END_MODE_NETWORK_START;
}

void expect_the_network_mission_with_two_squads() {
    ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(current_mission, fixtures::kDemoNetworkMission);
    EXPECT_EQ(loaded_map_number, fixtures::kDemoNetworkMap);
    EXPECT_EQ(active_players, 0x03);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        for (int slot = 0; slot < 4; ++slot) {
            const Thing* t = thing_at(players[p].agents[slot]);
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->flags & THING_FLAG_PLAYER_AGENT);
            EXPECT_EQ(t->home_group, player_groups[p]);
            EXPECT_GT(t->health, 0);
        }
    }
    EXPECT_NE(player_groups[0], player_groups[1]);
}

TEST_F(FrontEndGameTest, ANetworkLaunchOnTheThirdCityGivesEveryPlayerASquad) {
    run_frames(2);
    launch_network_game_of_two();
    network_city = 2;
    run_frames(1);
    expect_the_network_mission_with_two_squads();
}

// The host named three players when it began; the start's exchange dropped the third, which
// never began. The game is the two others', and only they have a name in it (its debrief
// lists those with one).
TEST_F(FrontEndGameTest, AStationTheStartDroppedHasNoNameInTheGame) {
    run_frames(2);
    launch_network_game_of_two();
    network_city = 2;
    static bool third_dropped;
    third_dropped = false;
    front_end_hooks.session_player_name = [](char* name, uint8_t p) {
        if (p > 2 || (p == 2 && third_dropped)) return int32_t{0};
        std::strcpy(name, p == 0 ? "Alice" : p == 1 ? "Bob" : "Carol");
        return int32_t{1};
    };
    front_end_hooks.exchange_turn_data = [](void* table, int32_t) {
        static_cast<NetworkPlayerState*>(table)[1].state_code = kNetworkStateStarted;
        third_dropped = true;
        return int32_t{1};
    };
    take_session_player_names();  // as the network page took them
    ASSERT_STREQ(player_names[2], "Carol");
    run_frames(1);
    ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(active_players, 0x03);
    EXPECT_STREQ(player_names[0], "Alice");
    EXPECT_STREQ(player_names[1], "Bob");
    for (int p = 2; p < kMaxPlayers; ++p) EXPECT_EQ(player_names[p][0], 0) << p;
}

// Nobody picks a city before a game begun from the link set-up: the city a new game gives the
// network game must be one of the demo's, on the network mission's map.
TEST_F(FrontEndGameTest, ANetworkLaunchAfterANewGamePlaysTheNetworkMission) {
    run_frames(2);
    reset_campaign();  // as the new game's start does
    ASSERT_LT(network_city, city_count);
    launch_network_game_of_two();
    run_frames(1);
    expect_the_network_mission_with_two_squads();
}

// The host's record of the start carries its seed and its mission; a joining station plays
// that mission whatever city its own front end holds, and a record naming no mission of the
// station's missions file plays the first.
TEST_F(FrontEndGameTest, AJoiningStationPlaysTheMissionTheHostSends) {
    struct Case {
        uint16_t sent;
        uint16_t played;
    };
    for (const Case c : {Case{fixtures::kDemoNetworkMission, fixtures::kDemoNetworkMission},
                         Case{0, 1}, Case{0xFFFF, 1}}) {
        SCOPED_TRACE(c.sent);
        run_frames(2);
        launch_network_game_of_two();
        host_player = 1;
        network_city = 0;  // this station's own choice: the first city, mission 1's
        static uint16_t sent;
        sent = c.sent;
        front_end_hooks.exchange_turn_data = [](void* table, int32_t entry) {
            EXPECT_EQ(entry, int32_t{sizeof(NetworkPlayerState)});
            auto* states = static_cast<NetworkPlayerState*>(table);
            states[1].state_code = kNetworkStateStarted;
            states[1].random_seed = 4242;
            put_chosen_mission(states[1], sent);
            return int32_t{1};
        };
        run_frames(1);
        ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
        EXPECT_EQ(current_mission, c.played);
        EXPECT_EQ(loaded_map_number, missions[c.played].map);
        // Back to the front end for the next case.
        display_state = DISPLAY_STATE_FRONT_END;
        network_game = 1;
        run_frames(1);
    }
}

// A joining station that pressed Begin waits in the start's exchange; when the host has gone
// (the exchange says so), the host dropped this station (its table no longer holds it) or the
// player gives the wait up (Esc or Close), no mission is launched: the station is back on the
// link set-up, out of the session, and told what happened: that its host left, by the host's
// name, or that it timed out (its host, which went on without it, has not left). A wait given
// up is not told.
TEST_F(FrontEndGameTest, AJoiningStationWhoseStartFailsIsBackOnTheLinkSetUp) {
    struct Case {
        int32_t exchange;
        bool dropped;
        const char* told;
    };
    for (const Case c : {Case{-8, false, "ALICE HAS LEFT THE GAME"}, Case{-7, false, nullptr},
                         Case{-1, true, "You have Timed out from the system"}}) {
        SCOPED_TRACE(c.exchange);
        run_frames(2);
        launch_network_game_of_two();
        host_player = 1;
        std::memcpy(player_names[1], "ALICE", 6);
        static int32_t result;
        result = c.exchange;
        static bool dropped;
        dropped = c.dropped;
        static int left;
        left = 0;
        front_end_hooks.exchange_turn_data = [](void*, int32_t) { return result; };
        // The session's table: the host and this station, or the host alone once it dropped
        // this station.
        front_end_hooks.session_player_name = [](char* buffer, uint8_t p) {
            if (p > 1 || (p == 0 && dropped)) return int32_t{-1};
            std::snprintf(buffer, kPlayerNameBytes, "%s", p == 1 ? "ALICE" : "BOB");
            return int32_t{1};
        };
        front_end_hooks.leave_session = [] { ++left; };
        popup_text[0] = 0;
        run_frames(1);
        EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
        EXPECT_EQ(launch_mission, 0);
        EXPECT_EQ(network_game, 0);
        EXPECT_EQ(front_end_state, FRONT_END_RUNNING);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(system_menu_page, 1);
        run_frames(1);
        EXPECT_EQ(front_end_screen == SCREEN_POPUP, c.told != nullptr);
        if (c.told) {
            EXPECT_STREQ(popup_text, c.told);
        }
        front_end_screen = SCREEN_SYSTEM_MENU;
    }
}

// A joining station waits for the host's Begin as long as the host is heard: exchanges that
// time out while the host still advertises its session keep it waiting, in the session, and
// the host's start, when it comes, launches the game.
TEST_F(FrontEndGameTest, AJoiningStationWaitsForTheHostsBeginWhileTheHostIsHeard) {
    run_frames(2);
    launch_network_game_of_two();
    host_player = 1;
    static int exchanges;
    exchanges = 0;
    static int left;
    left = 0;
    front_end_hooks.exchange_turn_data = [](void* table, int32_t) {
        if (++exchanges <= 3) return int32_t{-8};
        auto* states = static_cast<NetworkPlayerState*>(table);
        states[1].state_code = kNetworkStateStarted;
        put_chosen_mission(states[1], fixtures::kDemoNetworkMission);
        return int32_t{1};
    };
    front_end_hooks.host_heard_in_exchange = [] { return int32_t{1}; };
    front_end_hooks.leave_session = [] { ++left; };
    run_frames(1);
    EXPECT_EQ(exchanges, 4);
    EXPECT_EQ(left, 0);
    ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(current_mission, fixtures::kDemoNetworkMission);
}

// An empty slot of the missions file lies on map 0 like a city there; the launch passes it by
// and plays mission 1, as on a city without a mission.
TEST_F(FrontEndGameTest, ANetworkLaunchNeverPlaysAnEmptyMissionRecord) {
    run_frames(2);
    uint16_t empty = 0;
    for (uint16_t m = 1; m < mission_count && empty == 0; ++m)
        if (is_empty_mission(missions[m])) empty = m;
    ASSERT_NE(empty, 0) << "the demo's missions file has no empty slot";
    cities[0].map = missions[empty].map;
    network_city = 0;
    launch_network_game_of_two();
    run_frames(1);
    ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(current_mission, 1);
    EXPECT_FALSE(is_empty_mission(missions[current_mission]));
    EXPECT_EQ(loaded_map_number, missions[1].map);
}

// A result forced in a mission played before (a developer key) does not end the next one the
// world map launches.
TEST_F(FrontEndGameTest, ACampaignLaunchClearsAResultForcedBefore) {
    front_end_hooks.is_sample_playing = [](int32_t, uint16_t) { return false; };
    run_frames(2);
    open_campaign_mission(0);
    forced_mission_result = 1;
    launch_mission = 1;
    run_frames(4);
    ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
    EXPECT_EQ(forced_mission_result, 0);
}

// A network game is played as a game started past the menus, its squads with the level's
// weapons; the return from it gives the station back the kind of game its command line chose
// (none, -a or -g), so that its campaign fields the squads its player equips.
TEST_F(FrontEndGameTest, TheReturnFromANetworkGameGivesBackTheKindOfGameItPlayedBefore) {
    for (const uint16_t before : {uint16_t{0}, uint16_t{1}, uint16_t{3}}) {
        SCOPED_TRACE(before);
        game_type = before;
        run_frames(2);
        launch_network_game_of_two();
        run_frames(1);
        ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
        EXPECT_EQ(game_type, kGameTypeDirect);
        display_state = DISPLAY_STATE_FRONT_END;
        run_frames(1);
        ASSERT_EQ(front_end_screen, SCREEN_NETWORK_DEBRIEF);
        EXPECT_EQ(game_type, before);
    }
    game_type = 0;
}

// The network game's debrief shows the game's own time, in the record the launch cleared on
// every station: not that of the message the station's campaign had selected, nor the
// campaign's total.
TEST_F(FrontEndGameTest, ANetworkGamesDebriefShowsTheGamesOwnTime) {
    run_frames(2);
    mission_stats_slot = 12;
    mission_stats[12].total_days = 40;
    campaign_days = 30;
    launch_network_game_of_two();
    run_frames(1);
    ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
    display_state = DISPLAY_STATE_FRONT_END;
    run_frames(1);
    ASSERT_EQ(front_end_screen, SCREEN_NETWORK_DEBRIEF);
    const MissionStats* stats = current_mission_stats();
    ASSERT_EQ(stats, &mission_stats[0]);
    const uint32_t total = stats->total_days * 24 + stats->total_hours;
    const uint32_t taken = stats->last_days * 24 + stats->last_hours;
    EXPECT_GT(taken, 0u);
    EXPECT_LE(total, taken + 2 * 24 + 23);
    EXPECT_EQ(mission_stats[12].total_days, 40u);
    reset_campaign_time();
}

TEST_F(FrontEndGameTest, TheReturnFromANetworkGameLeavesNothingOfTheSession) {
    run_frames(2);
    leave_front_end = 1;
    run_frames(1);
    ASSERT_EQ(front_end_state, FRONT_END_RETURNING);
    network_game = 1;
    local_player = 1;
    host_player = 2;
    session_player_count = 3;
    active_players = 0x07;
    // The link set-up still holds the session the game was begun in.
    static int closed, left;
    closed = left = 0;
    front_end_hooks.close_transport = [] { ++closed; };
    front_end_hooks.leave_session = [] {
        EXPECT_EQ(closed, 0);  // the session is left while the link is still open
        ++left;
    };
    link_open = 1;
    link_setup.in_session = LINK_JOINED;
    link_setup.session_count = 1;
    link_setup.chosen_session = 0;
    display_state = DISPLAY_STATE_FRONT_END;
    run_frames(1);
    EXPECT_EQ(front_end_screen, SCREEN_NETWORK_DEBRIEF);
    // The link is closed and the set-up holds no session: the next game is hosted or joined
    // afresh, without the program starting again.
    EXPECT_EQ(left, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(link_open, 0);
    EXPECT_EQ(link_setup.in_session, LINK_NO_SESSION);
    EXPECT_EQ(link_setup.session_count, 0);
    EXPECT_EQ(link_setup.chosen_session, kNothing);
    EXPECT_EQ(network_game, 0);
    EXPECT_EQ(local_player, 0);
    EXPECT_EQ(host_player, 0);
    EXPECT_EQ(session_player_count, 1);
    EXPECT_EQ(active_players, 1);
}

// Whatever screen its player looks at before Begin (the equipment, the world map, another page
// of the system menu), a host serves its session every frame, so that its stations hear it is
// there, and a station that joined one hears its host; a station without a display keeps its
// clock to the network's. Without an open link there is nothing to serve.
TEST_F(FrontEndGameTest, TheSessionIsServedOnEveryScreenWhileTheLinkIsOpen) {
    static int served, heard, kept;
    front_end_hooks.poll_session = [] { ++served; };
    front_end_hooks.hear_session_host = [] {
        ++heard;
        return int32_t{1};
    };
    front_end_hooks.keep_link_time = [] { ++kept; };
    run_frames(2);
    struct Case {
        uint8_t link_open;
        uint8_t in_session;
        int served, heard, kept;
    };
    for (const Case c : {Case{1, LINK_HOSTING, 3, 0, 3}, Case{1, LINK_JOINED, 0, 3, 3},
                         Case{1, LINK_NO_SESSION, 0, 0, 3}, Case{0, LINK_HOSTING, 0, 0, 0}}) {
        for (const uint8_t screen :
             {SCREEN_EQUIPMENT, SCREEN_WORLD_MAP, SCREEN_CYBERNETICS, SCREEN_MAIL}) {
            SCOPED_TRACE(int{screen});
            SCOPED_TRACE(int{c.in_session});
            link_open = c.link_open;
            link_setup.in_session = c.in_session;
            show_screen(screen);
            served = heard = kept = 0;
            run_frames(3);
            EXPECT_EQ(front_end_screen, screen);
            EXPECT_EQ(served, c.served);
            EXPECT_EQ(heard, c.heard);
            EXPECT_EQ(kept, c.kept);
        }
    }
    link_open = 0;
    link_setup = {};
}

// A station that joined a session and is out of it (its host gone, or itself dropped) learns
// it on whatever screen its player looks at: it leaves the session, keeps its link, and is
// back on the link set-up, told that its host left, by the host's name, or, when the host
// dropped it and went on without it, that it timed out.
TEST_F(FrontEndGameTest, AJoinedStationOutOfItsSessionIsBackOnTheLinkSetUpWhereverItWas) {
    struct Case {
        int32_t heard;
        const char* told;
    };
    for (const Case c : {Case{-8, "ALICE HAS LEFT THE GAME"},
                         Case{kDroppedFromSession, "You have Timed out from the system"}}) {
        SCOPED_TRACE(c.heard);
        static int left;
        left = 0;
        static int32_t heard;
        heard = c.heard;
        front_end_hooks.hear_session_host = [] { return heard; };
        front_end_hooks.host_player_number = [] { return uint8_t{1}; };
        front_end_hooks.session_player_name = [](char* buffer, uint8_t p) {
            if (p > 1) return int32_t{-1};
            std::snprintf(buffer, kPlayerNameBytes, "%s", p == 1 ? "ALICE" : "BOB");
            return int32_t{1};
        };
        front_end_hooks.leave_session = [] { ++left; };
        run_frames(2);
        show_screen(SCREEN_EQUIPMENT);
        run_frames(1);
        link_open = 1;
        link_setup.in_session = LINK_JOINED;
        popup_text[0] = 0;
        run_frames(1);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(link_setup.in_session, LINK_NO_SESSION);
        EXPECT_EQ(link_open, 1);
        EXPECT_EQ(front_end_screen, SCREEN_POPUP);
        EXPECT_STREQ(popup_text, c.told);
        EXPECT_EQ(popup_return_screen, SCREEN_SYSTEM_MENU);
        EXPECT_EQ(system_menu_page, 1);
        run_frames(3);
        EXPECT_EQ(left, 1);  // out once
        link_open = 0;
        link_setup = {};
        front_end_screen = SCREEN_SYSTEM_MENU;
    }
}

}  // namespace
