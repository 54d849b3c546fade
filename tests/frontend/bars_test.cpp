/*
 * Drives the front end's status bar and tab bar one frame at a time through shared globals and
 * checks what they queue or request. A test sets the mode, lists, clock or pointer, calls a draw
 * function, then reads menu_draw_entries, screen_request, samples or the game date. Drawing also
 * handles input, so a click takes at least two frames: one with the button down and one with it
 * up. Because the globals outlive a test, SetUp puts the ones it relies on back to known values
 * and several tests undo their own changes.
 */
#include "frontend/front_end_bars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/calendar.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_state.h"
#include "frontend/network_setup.h"
#include "platform/clock.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "tests/frontend/front_end_resources_fixture.h"

namespace {

class BarsTest : public FrontEndResourcesTest {
  protected:
    void SetUp() override {
        FrontEndResourcesTest::SetUp();
        // The tests measure sprite widths to find where to click, so a failed load ends the set-up
        // here and the test body is not run.
        ASSERT_EQ(load_front_end_resources(), 1);
        reset_bars();
        front_end_screen = SCREEN_BARS_ONLY;
        front_end_mode = FRONT_END_MODE_CAMPAIGN;
        research_enabled = 0;
        incoming_count = mission_list_count = mail_list_count = 0;
        mission_list_scroll = mail_list_scroll = 0;
        // Half past ten keeps ordinary tests away from midnight, when drawing the status bar
        // changes the game date.
        set_clock(10, 30);
    }
    void TearDown() override {
        clock_clear_fixed_calendar();
        FrontEndResourcesTest::TearDown();
    }
    // Only the hour and minute vary. The calendar day stays fixed, so a change of game date comes
    // from the bar and not from this clock.
    static void set_clock(uint8_t hour, uint8_t minute) {
        clock_fix_calendar({2024, 5, 14, 2, hour, minute, 0, 0});
    }
    // The texts the bars queued this frame.
    std::vector<const MenuDrawEntry*> texts() const {
        // The pointers lead into menu_draw_entries itself, so read them before the list is cleared
        // or filled again.
        std::vector<const MenuDrawEntry*> found;
        for (int i = 0; i < menu_draw_count; ++i)
            if (menu_draw_entries[i].kind == MENU_DRAW_TEXT) found.push_back(&menu_draw_entries[i]);
        return found;
    }
    // Gives the first queued text that matches exactly, or null when there is none.
    const MenuDrawEntry* text(const std::string& s) const {
        for (const MenuDrawEntry* e : texts())
            if (s == e->text) return e;
        return nullptr;
    }
    void frame_of_tab_bar() {
        draw_tab_bar();
        replay();
    }
    // The left edge of the first tab, and of the tab whose first sprite record is given.
    static int32_t tab_x(int tab) {
        static const int kFirsts[] = {1, 17, 33, 39, 63, 148};
        int32_t x = 3;
        for (int t = 0; t < tab; ++t) {
            // Index 1 takes no room, as when research_enabled is 0, so tab_x(1) equals tab_x(2).
            // tab_x(6) is the point just past the last tab and its gap.
            if (t == 1) continue;
            x += front_end_sprite(ICON_BANK, kFirsts[t])->width + 3;
        }
        return x;
    }
    // A press at (x, y) held over one frame of the bar and released over the next.
    void tap(int32_t x, int32_t y, bool right = false) {
        click_at(x, y, right);
        frame_of_tab_bar();
        (right ? right_button : left_button) = 0;
        frame_of_tab_bar();
    }
    // Sets both the held button and the press flag. The bar clears the left press flag in the
    // frame that takes it, while the button stays down until the test lets it go.
    static void click_at(int32_t x, int32_t y, bool right = false) {
        point_at(x, y);
        (right ? right_button : left_button) = 1;
        (right ? right_pressed : left_pressed) = 1;
    }
};

TEST_F(BarsTest, CreditsArePaddedWithTranslucentZerosToTwelveDigits) {
    credits = 1234567;
    draw_status_bar();
    const MenuDrawEntry* zeros = text("00000");
    const MenuDrawEntry* number = text("1234567");
    ASSERT_NE(zeros, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(zeros->flags & DRAW_GHOST);
    EXPECT_FALSE(number->flags & DRAW_GHOST);
    use_font(FONT_3);
    // Seven digits leave five zeros to reach twelve, so the number starts five zero-widths after
    // the left margin of 3.
    EXPECT_EQ(number->x1, 3 + 5 * glyph_advance('0'));
    clear_menu_draw_list();
}

TEST_F(BarsTest, TheClockShowsTwelveHours) {
    const struct {
        uint8_t hour;
        const char* shown;
        const char* half;
    } cases[] = {{0, "12:30", "AM"}, {11, "11:30", "AM"}, {12, "12:30", "PM"}, {23, "11:30", "PM"}};
    for (const auto& c : cases) {
        set_clock(c.hour, 30);
        draw_status_bar();
        EXPECT_NE(text(c.shown), nullptr) << int(c.hour);
        EXPECT_NE(text(c.half), nullptr) << int(c.hour);
        // Without clearing, a text left from an earlier hour, such as the "12:30" of hour 0, could
        // satisfy the check for hour 12.
        clear_menu_draw_list();
        reset_text_pool();
    }
}

TEST_F(BarsTest, MidnightMovesTheDateOnOnce) {
    set_game_date(31, 12, 99);
    set_clock(0, 0);
    // Five frames within the same minute must move the date once only: 31/12/99 becomes 1/1/0,
    // with the year wrapping from 99 to 0.
    for (int frame = 0; frame < 5; ++frame) draw_status_bar();
    EXPECT_EQ(game_day, 1);
    EXPECT_EQ(game_month, 1);
    EXPECT_EQ(game_year, 0);
    // A frame outside midnight lets the next 00:00 count as a new day. The frame that moves the
    // date also draws the new one.
    set_clock(0, 1);
    draw_status_bar();
    set_clock(0, 0);
    draw_status_bar();
    EXPECT_EQ(game_day, 2);
    EXPECT_NE(text("02:01:00"), nullptr);
    clear_menu_draw_list();
}

TEST_F(BarsTest, APressAndReleaseOnATabRequestsItsScreen) {
    click_at(tab_x(2) + 5, kTabBarY + 5);
    // The press alone requests nothing; the request and its sound come with the release.
    frame_of_tab_bar();
    EXPECT_EQ(left_pressed, 0);
    EXPECT_EQ(screen_request, REQUEST_NONE);
    left_button = 0;
    frame_of_tab_bar();
    EXPECT_EQ(screen_request, REQUEST_WORLD_MAP);
    EXPECT_EQ(samples.back().sample, 111);
}

TEST_F(BarsTest, AReleaseOffTheTabDoesNothing) {
    click_at(tab_x(3) + 5, kTabBarY + 5);
    frame_of_tab_bar();
    // Leaving the tab while the button is held drops the press, so coming back before the release
    // does not revive it.
    point_at(300, 200);
    frame_of_tab_bar();
    left_button = 0;
    point_at(tab_x(3) + 5, kTabBarY + 5);
    frame_of_tab_bar();
    EXPECT_EQ(screen_request, REQUEST_NONE);
}

TEST_F(BarsTest, ARightClickRequestsTooButNotOnThePopUp) {
    tap(tab_x(4) + 5, kTabBarY + 5, true);
    EXPECT_EQ(screen_request, REQUEST_EQUIPMENT);
    screen_request = REQUEST_NONE;
    front_end_screen = SCREEN_POPUP;
    samples.clear();
    // A frame with the pointer off the tabs makes the tap that follows a fresh hover, whose sound
    // must come first.
    point_at(300, 200);
    frame_of_tab_bar();
    tap(tab_x(0) + 5, kTabBarY + 5);
    EXPECT_EQ(screen_request, REQUEST_NONE);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front().sample, 123);  // the hover still sounds
}

TEST_F(BarsTest, TheMessageIconKeepsItsPlaceWithFiveTabsOrSix) {
    mission_count = 120;
    missions = mission_table;
    mission_table[5].briefing_text = 1;
    add_incoming_message(MESSAGE_BRIEFING, 5);
    auto icon_x = [&] {
        draw_tab_bar();
        // Stays -1 when no icon sprite is queued; the later comparison with tab_x(5) keeps two
        // missing icons from passing as equal places.
        int32_t x = -1;
        for (int i = 0; i < menu_draw_count; ++i) {
            const MenuDrawEntry& e = menu_draw_entries[i];
            for (uint32_t record = 79; record <= 82; ++record)
                if (e.kind == MENU_DRAW_SPRITE && e.sprite == front_end_sprite(ICON_BANK, record))
                    x = e.x1;
        }
        clear_menu_draw_list();
        return x;
    };
    game_turn = 1;  // the icon animates on odd turns
    const int32_t with_five = icon_x();
    research_enabled = 1;
    EXPECT_EQ(icon_x(), with_five);
    EXPECT_GT(with_five, tab_x(5));
    research_enabled = 0;
    incoming_count = 0;
    mission_count = 0;
    game_turn = 0;
}

TEST_F(BarsTest, TheMessageIconFilesTheNewestMessageAndOpensIt) {
    mission_count = 120;
    missions = mission_table;
    mission_table[5].briefing_text = 1;
    add_incoming_message(MESSAGE_BRIEFING, 5);
    draw_tab_bar();
    clear_menu_draw_list();
    // With five tabs shown, the icon lies just after them, where a sixth counted tab would begin.
    const int32_t x = tab_x(6);
    tap(x + 5, kTabBarY + 15);
    EXPECT_EQ(screen_request, REQUEST_MESSAGE);
    EXPECT_EQ(mission_list_count, 1);
    // Slots count from 1, so the first filed entry is slot 1 and not 0.
    EXPECT_EQ(mission_stats_slot, 1);
    EXPECT_FALSE(has_new_messages());
    mission_count = 0;
}

TEST_F(BarsTest, AMissionItemOpensItsEntry) {
    mission_list_count = 2;
    mission_list[0] = {0, 2, 6, 74, 5};
    mission_list[1] = {1, 3, 6, 74, 6};
    const int32_t w = front_end_sprite(ICON_BANK, 102)->width;
    // Items run leftwards from x = 637 with gaps of 3. If w were 20, the first would start at 617
    // and the second at 594.
    const int32_t second = 637 - w - (w + 3);
    tap(second + 5, kTabBarY + 5);
    EXPECT_EQ(screen_request, REQUEST_MESSAGE);
    EXPECT_EQ(mission_stats_slot, 2);
    mission_list_count = 0;
}

TEST_F(BarsTest, NetworkGamesShowOnlyTheTabsTheirOptionsAllow) {
    front_end_mode = FRONT_END_MODE_NETWORK;
    network_options = 0;
    // Both taps use the same point, so only the change of network_options can account for the
    // different result.
    tap(tab_x(2) + 5, kTabBarY + 5);
    EXPECT_EQ(screen_request, REQUEST_NONE);
    network_options = 0x03;
    tap(tab_x(2) + 5, kTabBarY + 5);
    EXPECT_EQ(screen_request, REQUEST_WORLD_MAP);
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
}

}  // namespace
