// The mail and briefing screen: choosing the city, turning and moving its view, buying
// briefing entries and marking their targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "mission_ui/front_end_scanner.h"
#include "shell/data_file_loading.h"
#include "shell/missions.h"
#include "shell/object_positions.h"
#include "shell/player_settings.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/gfx/game_folder.h"

namespace {

class MailScreenTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::memset(cities, 0, sizeof cities);
        city_count = 3;
        briefing_city = briefing_entry = kNothing;
        briefing_view = BriefingView{};
        clear_scanner_blips();
        scanner_angle = 0;
        scanner_centre_x = scanner_centre_z = 128;
        init_menu_box(view, 7, 72, 322, 200, kWidgetSpeed);
        mission_stats_slot = 1;
        language_strings[442] = "PRICE";
        language_strings[495] = "ALL BOUGHT";
    }
    void TearDown() override {
        object_position_count = 0;
        mission_stats_slot = 0;
        FrontEndTest::TearDown();
    }

    // City 1 with three entries: free, 5 and 7 hundred credits; the free one is bought.
    void give_city_entries() {
        briefing_city = 1;
        cities[1].entries_bought = 1;
        object_position_count = 3;
        const uint16_t costs[3] = {0, 5, 7};
        for (int i = 0; i < 3; ++i) {
            object_positions[i] = BriefingEntry{};
            object_positions[i].cost = costs[i];
            object_positions[i].text_lines = 2;
        }
        object_positions[1].target_x[0] = 40;
        object_positions[1].target_z[0] = 44;
        object_positions[1].target_x[3] = 1;
    }
    // A frame of the city view with the pointer inside it.
    void view_frame() {
        point_at(100, 100);
        draw_city_view_box();
        replay();
    }
    void draw_city_view_box() { draw_briefing_city_view(view); }

    MenuBox view{};
};

TEST_F(MailScreenTest, BuyingAnEntryChargesItAndMarksItsTargets) {
    give_city_entries();
    credits = 1000;
    credits_spent = 0;
    EXPECT_EQ(buy_city_info(0), 1);
    EXPECT_EQ(credits, 500);
    EXPECT_EQ(credits_spent, 500);
    EXPECT_EQ(cities[1].entries_bought, 2);
    EXPECT_EQ(briefing_entry, 1);
    EXPECT_STREQ(briefing_price_text, "700");
    // Two targets, the first at 40, 44 texels / 2.
    EXPECT_EQ(scanner_blips[0].x, 40 << 15);
    EXPECT_EQ(scanner_blips[0].z, 44 << 15);
    EXPECT_EQ(scanner_blips[0].period, 32);
    EXPECT_EQ(scanner_blips[1].x, 1 << 15);
    EXPECT_EQ(scanner_blips[2].period, 0);
}

TEST_F(MailScreenTest, AnEntryThatCostsMoreThanTheCreditsIsNotBought) {
    give_city_entries();
    credits = 499;
    EXPECT_EQ(buy_city_info(0), 0);
    EXPECT_EQ(credits, 499);
    EXPECT_EQ(cities[1].entries_bought, 1);
}

TEST_F(MailScreenTest, BuyingTheLastEntryEmptiesThePrice) {
    give_city_entries();
    cities[1].entries_bought = 2;
    credits = 700;
    EXPECT_EQ(buy_city_info(0), 1);
    EXPECT_EQ(credits, 0);
    EXPECT_STREQ(briefing_price_text, "");
    EXPECT_STREQ(widgets.briefing_price_box.left_text, "ALL BOUGHT");
    EXPECT_EQ(buy_city_info(0), 0);  // nothing is left to buy
}

TEST_F(MailScreenTest, WithOneBriefingCityItsViewOpensAtOnce) {
    cities[2].flags = CITY_MISSION;
    draw_city_view_box();
    EXPECT_EQ(briefing_city, 2);
    EXPECT_TRUE(briefing_view.loaded);  // no image for it: counted as loaded all the same
}

// The view is loaded each time the city is chosen: a city image that is missing or damaged is
// named once, and the view, counted as loaded, keeps the image it had.
TEST_F(MailScreenTest, AMissingOrDamagedCityImageIsNamedOnceAndTheViewKeepsItsImage) {
    namespace fs = std::filesystem;
    enum Damage { kMissing, kHalved, kFolder };
    const struct {
        Damage damage;
        const char* said;
    } cases[] = {
        {kMissing,
         "game: maps/map001.scn is missing; the briefing shows no city view, and no information "
         "on the city can be bought.\n"},
        {kHalved, "ERROR: File maps/map001.scn: 32768 bytes are not a 65536-byte city image.\n"},
        {kFolder, "ERROR: File maps/map001.scn: it is a folder, not a file.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        GameFolder folder;
        const fs::path path = folder.path() / "maps/map001.scn";
        if (c.damage == kHalved) {
            ASSERT_TRUE(fixtures::write_file_bytes(path, fixtures::Bytes(kScannerMapBytes / 2, 9)));
        } else if (c.damage == kFolder) {
            fs::create_directories(path);
        }
        std::fill(std::begin(scanner_map), std::end(scanner_map), uint8_t{5});
        cities[2].flags = CITY_MISSION;
        cities[2].map = 1;
        forget_words_on_files();
        testing::internal::CaptureStderr();
        for (int chosen = 0; chosen < 3; ++chosen) {
            briefing_view.loaded = false;
            draw_city_view_box();
            replay();
            EXPECT_TRUE(briefing_view.loaded);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_TRUE(std::all_of(std::begin(scanner_map), std::end(scanner_map),
                                [](uint8_t texel) { return texel == 5; }));
    }
}

TEST_F(MailScreenTest, WithSeveralTheListComesFirstAndAPressInTheViewReturnsToIt) {
    cities[0].flags = CITY_MISSION;
    cities[2].flags = CITY_MISSION;
    draw_city_view_box();
    EXPECT_EQ(briefing_city, kNothing);
    // The second name of the list: glyphs 6 high, lines 10 apart below the heading.
    press_at(40, 76 + 20 + 2);
    draw_city_view_box();
    EXPECT_EQ(briefing_city, 2);
    EXPECT_TRUE(briefing_view.loaded);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().sample, 111);
    replay();
    press_at(100, 100);
    draw_city_view_box();
    EXPECT_FALSE(briefing_view.loaded);
}

TEST_F(MailScreenTest, TheViewTurnsFasterWhileHeldAndReversesAtOnce) {
    cities[2].flags = CITY_MISSION;
    view_frame();
    key_table[KEY_PAGE_DOWN] = 1;
    for (int i = 0; i < 3; ++i) view_frame();
    EXPECT_EQ(briefing_view.turn_speed, -3);
    key_table[KEY_PAGE_DOWN] = 0;
    key_table[KEY_DELETE] = 1;
    view_frame();
    EXPECT_EQ(briefing_view.turn_speed, 5);
    key_table[KEY_DELETE] = 0;
    for (int i = 0; i < 4; ++i) view_frame();
    EXPECT_EQ(briefing_view.turn_speed, 0);
    // Held long, the speed stops at its limit.
    key_table[KEY_DELETE] = 1;
    for (int i = 0; i < 40; ++i) view_frame();
    EXPECT_EQ(briefing_view.turn_speed, 256);
    EXPECT_GE(scanner_angle, 0);
    EXPECT_LT(scanner_angle, 2048);
}

TEST_F(MailScreenTest, TheArrowsMoveTheViewWithinTheMap) {
    cities[2].flags = CITY_MISSION;
    view_frame();
    key_table[KEY_RIGHT] = 1;
    view_frame();
    EXPECT_EQ(scanner_centre_x, 136);  // cos 0 = 65536: 8 texels a frame
    EXPECT_EQ(scanner_centre_z, 128);
    key_table[KEY_RIGHT] = 0;
    key_table[KEY_UP] = 1;
    for (int i = 0; i < 40; ++i) view_frame();
    EXPECT_EQ(scanner_centre_z, 256);
}

TEST_F(MailScreenTest, MailShowsNoiseAndItsAcceptButtonDoesNothing) {
    mission_stats_slot = -1;
    MenuTextBox entries{};
    init_menu_text_box(entries, 7, 281, 322, 145, kWidgetSpeed, FONT_3, 3);
    draw_briefing_entries(entries);
    bool noise = false;
    for (int i = 0; i < menu_draw_count; ++i)
        noise = noise || menu_draw_entries[i].kind == MENU_DRAW_NOISE;
    EXPECT_TRUE(noise);
    screen_request = REQUEST_NONE;
    show_city_on_map(0);
    EXPECT_EQ(screen_request, REQUEST_NONE);
    mission_stats_slot = 2;
    came_from_briefing = 0;
    show_city_on_map(0);
    EXPECT_EQ(screen_request, REQUEST_WORLD_MAP);
    EXPECT_EQ(came_from_briefing, 1);
    EXPECT_EQ(world_map_message, 2);
    screen_request = REQUEST_NONE;
}

// Mail leads to no mission, so its screen offers no accept button: where a briefing's
// button answers the pointer, mail's screen has nothing to answer it.
TEST_F(MailScreenTest, MailOffersNoAcceptButton) {
    create_front_end_widgets();
    skip_opening_animations = 1;
    const MenuButton& accept = widgets.show_on_map_button;
    for (const int16_t slot : {int16_t{-1}, int16_t{1}}) {
        mission_stats_slot = slot;
        widgets.title_box.state |= kWidgetRestart;
        point_at(accept.x + accept.w / 2, accept.y + accept.h / 2);
        samples.clear();
        draw_mail_screen();
        const bool answered = std::any_of(samples.begin(), samples.end(), [](const SampleCall& c) {
            return c.sample == kHoverSample;
        });
        EXPECT_EQ(answered, slot > 0) << slot;
        clear_menu_draw_list();
        reset_text_pool();
    }
    skip_opening_animations = 0;
}

// The briefing's accept opens the map on the city where its mission is played: that of the
// first mission of the chain, from the entry's mission on, whose map a city has. The city is
// picked, so that the map's accept button shows at once.
TEST_F(MailScreenTest, AcceptingABriefingPicksTheCityOfItsMissionOnTheMap) {
    Mission table[8]{};
    missions = table;
    mission_count = 8;
    cities[0].map = 1;
    cities[1].map = 7;
    cities[2].map = 7;
    table[5].map = 9;  // no city: the chain goes on to the next mission
    table[5].next_mission = 6;
    table[6].map = 7;
    table[3].map = 1;
    struct Case {
        uint8_t mission, picked_before, city;
    };
    const Case cases[] = {{5, kNothing, 1}, {3, kNothing, 0}, {5, 0, 1}, {4, 2, 2}};
    for (const Case& c : cases) {
        mission_list_count = 1;
        mission_list[0] = {0, 2, 6, 74, c.mission};
        mission_stats_slot = 1;
        world_map_city = c.picked_before;
        world_map_view.cursor_arrived = 1;
        show_city_on_map(0);
        EXPECT_EQ(world_map_city, c.city) << int{c.mission};
        EXPECT_EQ(world_map_view.cursor_arrived, c.city == c.picked_before ? 1 : 0);
        screen_request = REQUEST_NONE;
    }
    mission_list_count = 0;
    mission_count = 0;
    missions = nullptr;
    world_map_city = kNothing;
}

TEST_F(MailScreenTest, ChoosingAnEntryInTheListMarksItsTargets) {
    give_city_entries();
    cities[1].entries_bought = 3;
    briefing_entry = 0;
    MenuTextBox entries{};
    init_menu_text_box(entries, 7, 281, 322, 145, kWidgetSpeed, FONT_3, 3);
    // Entries of two lines, 20 pixels each: the second starts 20 below the window's top.
    press_at(40, 285 + 20 + 5);
    draw_briefing_entries(entries);
    EXPECT_EQ(briefing_entry, 1);
    EXPECT_EQ(scanner_blips[0].x, 40 << 15);
}

}  // namespace
