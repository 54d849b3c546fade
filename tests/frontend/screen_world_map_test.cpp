// The world map: its opening, picking cities with the mouse and the C key, the cross-hair,
// the city's information and the start of its mission.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/front_end_files.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/frontend/front_end_resources_fixture.h"

namespace {

class WorldMapTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::memset(cities, 0, sizeof cities);
        city_count = 4;
        const int16_t places[4][2] = {{50, 50}, {200, 100}, {300, 300}, {400, 60}};
        for (int c = 0; c < 4; ++c) {
            cities[c].map_x = places[c][0];
            cities[c].map_y = places[c][1];
        }
        world_map_city = kNothing;
        world_map_view = WorldMapView{};
        came_from_briefing = 0;
        init_menu_box(map, 7, 72, 518, 354, kWidgetSpeed);
        language_strings[569] = "NO MISSION HERE";
    }
    void TearDown() override {
        launch_mission = popup_request = 0;
        link_setup.in_session = LINK_NO_SESSION;
        FrontEndTest::TearDown();
    }
    // A frame of the map box as the toolkit runs it once the box is open.
    uint8_t frame() {
        const uint8_t phase = draw_world_map(map);
        replay();
        return phase;
    }
    void open_at_once() {
        map.step = -1;
        while (world_map_view.phase < 4) frame();
    }

    MenuBox map{};
};

TEST_F(WorldMapTest, TheOpeningConvergesThenGrowsTheOutlines) {
    map.state |= kWidgetJustOpened;
    int frames = 0;
    while (world_map_view.phase == 0 && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // 24 steps at the box's speed of 6
    // The longest outline has 163 points: 82 from each end, one at first and two more a
    // frame.
    while (world_map_view.phase == 1 && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4 + 42);
    EXPECT_EQ(frame(), 3);
    EXPECT_EQ(frame(), 4);
    EXPECT_EQ(world_map_view.phase, 4);
}

TEST_F(WorldMapTest, ShownAtOnceTheOutlinesCompleteInOneFrame) {
    map.step = -1;
    frame();
    EXPECT_EQ(world_map_view.phase, 2);
}

TEST_F(WorldMapTest, CPicksTheNextCityWhereAMissionStarts) {
    open_at_once();
    key_table[KEY_C] = 1;
    frame();
    EXPECT_EQ(world_map_city, kNothing);  // no such city: nothing picked
    cities[1].flags = CITY_MISSION;
    cities[3].flags = CITY_FAILURE_ALLOWED;
    key_table[KEY_C] = 1;
    frame();
    EXPECT_EQ(world_map_city, 3);  // the last of them first
    EXPECT_EQ(key_table[KEY_C], 0);
    key_table[KEY_C] = 1;
    frame();
    EXPECT_EQ(world_map_city, 1);  // round to the first
    cities[3].flags = 0;
    key_table[KEY_C] = 1;
    frame();
    EXPECT_EQ(world_map_city, 1);  // back at itself: unchanged
}

TEST_F(WorldMapTest, APressPicksTheNearestCityWhereverItIs) {
    open_at_once();
    press_at(7 + 390, 72 + 340);  // far from all, nearest to city 2
    frame();
    EXPECT_EQ(world_map_city, 2);
    EXPECT_EQ(left_pressed, 0);
    EXPECT_EQ(world_map_view.cursor_arrived, 0);
}

TEST_F(WorldMapTest, TheCrossHairMovesTenPixelsAFrameUntilItArrives) {
    open_at_once();
    world_map_cursor_x = 7 + 50;
    world_map_cursor_y = 72 + 50;
    world_map_city = 1;  // 150 right and 50 down
    samples.clear();
    int frames = 0;
    while (!world_map_view.cursor_arrived && frames < 100) {
        frame();
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(world_map_cursor_x, 7 + 60);
            EXPECT_EQ(world_map_cursor_y, 72 + 60);
        }
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(world_map_cursor_x, 7 + 200);
    EXPECT_EQ(world_map_cursor_y, 72 + 100);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().sample, 124);
}

// The marked city carries a cross of four lines in colour 174, each reaching 8 pixels from
// its place; record 29, past the room of the city records, marks nothing.
TEST_F(WorldMapTest, TheMarkedCityCarriesACrossOfFourLines) {
    const uint8_t saved = world_map_marked_city;
    const int32_t x0 = 7 + 300, y0 = 72 + 300;  // city 2 in the map box
    auto arm_pixels = [&] {
        int n = 0;
        for (int32_t d = 3; d <= 8; ++d)
            n += (pixel(x0 - d, y0) == 174) + (pixel(x0 + d, y0) == 174) +
                 (pixel(x0, y0 - d) == 174) + (pixel(x0, y0 + d) == 174);
        return n;
    };
    EXPECT_EQ(world_map_marked_city, kMarkedCityRecord);
    open_at_once();
    frame();
    EXPECT_LT(arm_pixels(), 24);

    world_map_marked_city = 2;
    frame();
    EXPECT_EQ(arm_pixels(), 24);
    // Nothing beyond the reach of the arms.
    EXPECT_NE(pixel(x0 + 9, y0), 174);
    EXPECT_NE(pixel(x0, y0 - 9), 174);
    world_map_marked_city = saved;
}

TEST_F(WorldMapTest, AcceptingStartsTheMissionOnlyWhereOneIsOffered) {
    EXPECT_EQ(accept_city(0), 0);  // nothing picked
    world_map_city = 0;
    EXPECT_EQ(accept_city(0), 1);
    EXPECT_EQ(launch_mission, 0);
    EXPECT_EQ(popup_request, 1);
    EXPECT_STREQ(popup_text, "NO MISSION HERE");
    popup_request = 0;
    cities[0].flags = CITY_MISSION;
    came_from_briefing = 1;
    EXPECT_EQ(accept_city(0), 1);
    EXPECT_EQ(launch_mission, 1);
    EXPECT_EQ(came_from_briefing, 0);
    EXPECT_EQ(popup_request, 0);
}

// A station that hosts or joined a session plays the session's game: its map starts nothing.
TEST_F(WorldMapTest, AStationInANetworkSessionStartsNoMissionOfItsOwn) {
    cities[0].flags = CITY_MISSION;
    world_map_city = 0;
    for (uint8_t session : {LINK_HOSTING, LINK_JOINED}) {
        SCOPED_TRACE(static_cast<int>(session));
        link_setup.in_session = session;
        EXPECT_EQ(accept_city(0), 0);
        EXPECT_EQ(launch_mission, 0);
    }
    link_setup.in_session = LINK_NO_SESSION;
    EXPECT_EQ(accept_city(0), 1);
    EXPECT_EQ(launch_mission, 1);
}

TEST_F(WorldMapTest, BackReturnsToTheBriefingItCameFrom) {
    came_from_briefing = 1;
    leave_world_map(0);
    EXPECT_EQ(screen_request, REQUEST_MESSAGE);
    screen_request = REQUEST_NONE;
    came_from_briefing = 0;
    front_end_screen = SCREEN_WORLD_MAP;
    leave_world_map(0);
    EXPECT_EQ(front_end_screen, SCREEN_BARS_ONLY);
    EXPECT_EQ(reload_background, 1);
}

TEST_F(WorldMapTest, TheInformationLeavesOutTheFifthLineInSomeLanguages) {
    world_map_city = 0;
    for (int i = 0; i < 6; ++i)
        language_strings[i == 0 ? 404 : 489 + i] = i == 4 ? "FIFTH" : "LABEL";
    MenuTextBox info{};
    init_menu_text_box(info, 534, 72, 99, 354, kWidgetSpeed, FONT_3, 3);
    info.state |= kWidgetJustOpened;
    info.counter = kWidgetShownAtOnce;
    auto shows_fifth = [&] {
        clear_menu_draw_list();
        draw_city_info(info);
        for (int i = 0; i < menu_draw_count; ++i)
            if (menu_draw_entries[i].text && std::string(menu_draw_entries[i].text) == "FIFTH")
                return true;
        return false;
    };
    EXPECT_TRUE(shows_fifth());
    std::memcpy(language_code, "fre", 4);
    EXPECT_FALSE(shows_fifth());
    std::memcpy(language_code, "swe", 4);
    EXPECT_FALSE(shows_fifth());
    std::memcpy(language_code, "spa", 4);
    EXPECT_TRUE(shows_fifth());
}

// A break in an outline is no place on the map, whatever y it holds: the opening draws no beam
// to an outline's end that is a break and no dot at a growing end that is one. Here they lie
// far above the map, where the title box is: nothing is drawn above the map box.
TEST_F(FrontEndResourcesTest, TheWorldMapDrawsNothingAtABreak) {
    const MenuBox opened = [] {
        MenuBox box{};
        init_menu_box(box, 7, 72, 518, 354, kWidgetSpeed);
        box.state |= kWidgetJustOpened;
        return box;
    }();
    city_count = 0;
    world_map_city = kNothing;
    auto outlines = fixtures::demo_map_outlines();
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "breaks above the map" : "the demo's outlines");
        std::vector<fixtures::OutlinePoint> outline = outlines[0];
        if (broken) {
            // The ends grow two points a frame, from points 0 and n - 1 on.
            outline.front() = {0, -300};
            outline[4] = {0, -60};
            outline[outline.size() - 5] = {0, -40};
            outline.back() = {0, -200};
        }
        ASSERT_TRUE(
            fixtures::write_file_bytes(file("data/mapout00.dat"), fixtures::outline_file(outline)));
        ASSERT_EQ(load_front_end_resources(), 1);
        fill_buffer(kBackground);
        world_map_view = WorldMapView{};
        MenuBox map = opened;
        for (int frame = 0; frame < 100 && world_map_view.phase < 4; ++frame) {
            clear_menu_draw_list();
            draw_world_map(map);
            replay();
        }
        EXPECT_EQ(world_map_view.phase, 4);
        EXPECT_EQ(count_colour(kBackground, 0, 0, 640, 72), 640 * 72);
    }
}

}  // namespace
