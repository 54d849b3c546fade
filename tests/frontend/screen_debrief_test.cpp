// The debrief: the mission's time and money, the change report, and the people, with the
// network game's table of kills and scores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_screens.h"
#include "frontend/network_setup.h"
#include "frontend/widget_set.h"
#include "gfx/screen_state.h"
#include "mission_ui/mission_frame.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

struct Printed {
    int32_t x, y;
    std::string text;
    uint16_t flags;
};

class DebriefTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        clear_mission_stats();
        mission_stats_slot = 0;
        debrief_weapon_changes = debrief_mod_changes = 0;
        debrief_change_count = 0;
        std::memset(player_names, 0, sizeof player_names);
        std::memset(player_teams, 0, sizeof player_teams);
        language_strings[625] = "DAY";
        language_strings[626] = "DAYS";
        language_strings[627] = "HOUR";
        language_strings[628] = "HOURS";
        language_strings[73] = "LEGS";
        language_strings[75] = "MARK";
        init_menu_box(box, 7, 72, 518, 172, kWidgetSpeed);
        screen_changed = text_entry_active = 0;
    }
    void TearDown() override {
        std::memset(player_names, 0, sizeof player_names);
        FrontEndTest::TearDown();
    }
    // What a draw queued as text, in the window's coordinates.
    std::vector<Printed> printed() const {
        std::vector<Printed> out;
        for (int i = 0; i < menu_draw_count; ++i) {
            const MenuDrawEntry& e = menu_draw_entries[i];
            if (e.kind == MENU_DRAW_TEXT && e.text) out.push_back({e.x1, e.y1, e.text, e.flags});
        }
        return out;
    }
    bool shows(const std::string& text) const {
        for (const Printed& p : printed())
            if (p.text == text) return true;
        return false;
    }
    MenuBox box{};
};

TEST_F(DebriefTest, TheTimesTakeTheSingularAndPluralTexts) {
    mission_stats[0].last_days = 1;
    mission_stats[0].last_hours = 5;
    mission_stats[0].total_days = 3;
    mission_stats[0].total_hours = 1;
    draw_debrief_statistics(box);
    EXPECT_TRUE(shows("1 DAY 5 HOURS"));
    EXPECT_TRUE(shows("3 DAYS 1 HOUR"));
}

TEST_F(DebriefTest, TheMoneyIsCountedFromTheLastDebrief) {
    credits = 60000;
    start_credits = 50000;
    credits_spent = 4000;
    draw_debrief_statistics(box);
    EXPECT_TRUE(shows("14000 C"));
    EXPECT_TRUE(shows("4000 C"));
    EXPECT_EQ(start_credits, 60000);
    EXPECT_EQ(credits_spent, 0);
    // Frozen now: the next frame prints no money again.
    clear_menu_draw_list();
    reset_text_pool();
    draw_debrief_statistics(box);
    EXPECT_FALSE(shows("14000 C"));
    EXPECT_FALSE(shows("0 C"));
}

// The frame that enters the debrief may find the box open at once (Space held, or the
// openings skipped); its screen change restarts the box at the end of that frame. The money
// is printed once, after the change, with what the mission earned.
TEST_F(DebriefTest, TheEarnedLineOfAnEnteredDebriefCountsTheMissionsMoney) {
    credits = 60000;
    start_credits = 50000;
    credits_spent = 0;
    box.counter = kWidgetShownAtOnce;
    box.state = 0;
    screen_changed = 1;  // entered in this frame
    text_entry_active = 0;
    draw_debrief_statistics(box);
    EXPECT_FALSE(shows("10000 C"));
    EXPECT_FALSE(shows("0 C"));
    EXPECT_EQ(start_credits, 50000);
    // The change: the box starts again and opens.
    screen_changed = 0;
    box.state = kWidgetRestart;
    box.content = draw_debrief_statistics;
    for (int frame = 0; frame < 100 && !shows("10000 C"); ++frame) {
        clear_menu_draw_list();
        reset_text_pool();
        draw_menu_box(box);
    }
    EXPECT_TRUE(shows("10000 C"));
    EXPECT_EQ(start_credits, 60000);
}

TEST_F(DebriefTest, TheChangeReportNamesTheLowestChangedModWithItsLevel) {
    debrief_mod_changes = (1u << 13) | (1u << 14);
    draw_debrief_statistics(box);
    EXPECT_TRUE(shows("LEGS MARK 2"));
}

TEST_F(DebriefTest, ALostLineThatCannotBeReadLeavesTheOldOne) {
    std::strcpy(lost_line, "OLD");
    debrief_change_count = 2;
    draw_debrief_statistics(box);
    EXPECT_TRUE(shows("2: OLD"));
}

TEST(LostLineTest, TheLineIsCutAtItsEndAndToItsRoom) {
    struct Case {
        std::string text;
        int32_t n;
        std::string line;
    };
    const std::string longest(kLostLineBytes + 40, 'L');
    const Case cases[] = {
        {"zero\r\none\r\ntwo\r\n", 1, "one"},
        {"zero\none\ntwo", 2, "two"},  // line feeds alone, no end at the last
        {"a\r\n" + longest + "\r\n", 1, longest.substr(0, kLostLineBytes - 1)},
        {"a\r\nb\r\n", 5, "OLD"},  // fewer lines: left as it was
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        std::strcpy(lost_line, "OLD");
        take_lost_line(c.text.data(), c.text.size(), c.n);
        EXPECT_EQ(std::string(lost_line), c.line) << c.n;
    }
}

TEST_F(DebriefTest, TheNetworkTableScoresKillsOfOthersLessOwnAgents) {
    front_end_screen = SCREEN_NETWORK_DEBRIEF;
    std::strcpy(player_names[0], "ANNA");
    std::strcpy(player_names[2], "BEN");  // player 1 takes no part: no gap in the columns
    mission_stats[0].counts[2] = 3;
    mission_stats[0].counts[0] = 1;
    mission_stats[2].counts[0] = 2;
    player_teams[0] = player_teams[2] = 1;
    draw_debrief_people(box);
    EXPECT_EQ(player_scores[0], 2);
    EXPECT_EQ(player_scores[2], 2);
    EXPECT_EQ(team_scores[1], 4);
    use_font(FONT_1);
    const int32_t e = get_glyph_height('A') + 4;
    bool diagonal = false, second_column = false;
    for (const Printed& p : printed()) {
        // The own-kill cell of the first row, in one colour, in the first column.
        if (p.y == 2 * e && p.text == "1" && p.x + measure_text_width("1") == 140)
            diagonal = (p.flags & DRAW_ONE_COLOUR) != 0;
        if (p.y == 2 * e && p.text == "3") second_column = p.x + measure_text_width("3") == 180;
    }
    EXPECT_TRUE(diagonal);
    EXPECT_TRUE(second_column);
    EXPECT_TRUE(shows("4"));  // the team's score after the slash
    front_end_screen = SCREEN_NONE;
}

}  // namespace
