// The cybernetics screen: the rules of fitting body modifications, buying for all four, the
// list of modifications on offer, and the mask of agents chosen for the mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "shell/players.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// Mods: 0..2 the first category at levels 1..3, 6..8 the base category.
constexpr uint8_t kFirstLevel2 = 1, kFirstLevel3 = 2, kFirstLevel1 = 0, kBaseLevel1 = 6;

class CyberneticsTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::memset(&local_player_record(), 0, sizeof(Player));
        std::memset(roster_mods, 0, sizeof roster_mods);
        roster_count = 8;
        front_end_screen = SCREEN_CYBERNETICS;
        front_end_mode = FRONT_END_MODE_CAMPAIGN;
        credits_spent = 0;
    }
    static uint16_t& mods(int agent) { return local_player_record().agent_mods[agent]; }
    static uint8_t buy(uint8_t agent, uint8_t mod, int32_t money) {
        selected_agent = agent;
        selected_mod = mod;
        credits = money;
        return buy_item(0);
    }
};

TEST_F(CyberneticsTest, OtherCategoriesNeedTheBaseAndRiseOneAboveIt) {
    mods(0) = 1 << 6;  // base level 1
    EXPECT_EQ(buy(0, kFirstLevel3, 1000000), 0);
    EXPECT_EQ(credits, 1000000);
    EXPECT_EQ(buy(0, kFirstLevel2, 1000000), 1);
    EXPECT_EQ(mods(0) & 7, 2);
    EXPECT_EQ(credits, 1000000 - 1200 * 10);
    EXPECT_EQ(roster_mods[0], mods(0));
    EXPECT_EQ(selected_mod, kNothing);  // the list shows again
    EXPECT_EQ(lists_dirty, 1);
    mods(1) = 0;  // no base: refused
    EXPECT_EQ(buy(1, kFirstLevel1, 1000000), 0);
}

TEST_F(CyberneticsTest, ALowerLevelReplacesAHigherOneAtItsFullPrice) {
    mods(0) = (3 << 6) | 3;
    EXPECT_EQ(buy(0, kFirstLevel1, 1000000), 1);
    EXPECT_EQ(mods(0) & 7, 1);
    EXPECT_EQ(credits, 1000000 - 300 * 10);
    EXPECT_EQ(buy(0, kFirstLevel1, 1000000), 0);  // the level it has already
}

TEST_F(CyberneticsTest, BuyingForAllFourStopsOnMoneyAndSkipsRefusedAgents) {
    mods(1) = 1 << 6;  // already at the base level bought: refused, no money used
    EXPECT_EQ(buy(4, kBaseLevel1, 2 * 5000), 1);
    EXPECT_EQ(mods(0) >> 6 & 7, 1);
    EXPECT_EQ(mods(2) >> 6 & 7, 1);
    EXPECT_EQ(mods(3) >> 6 & 7, 0);
    EXPECT_EQ(credits, 0);
    EXPECT_EQ(credits_spent, 10000);
}

TEST_F(CyberneticsTest, TheListShowsOnlyBaseModsToAnAgentWithoutTheBase) {
    mods_researched = 0xffff;
    selected_agent = kNothing;
    EXPECT_EQ(count_listed_mods(), 16);
    selected_agent = 0;
    EXPECT_EQ(count_listed_mods(), 3);
    mods(0) = 1 << 6;
    EXPECT_EQ(count_listed_mods(), 16);
    selected_agent = 4;
    EXPECT_EQ(count_listed_mods(), 3);  // the others lack it
}

// A mod the selection cannot be fitted with (it has it already, or lacks the base) is shown
// without its buy button; one that some selected agent can take shows the button, which
// answers the pointer: with all four selected, also when only the last of them can take it.
TEST_F(CyberneticsTest, TheBuyButtonShowsOnlyForAModTheSelectionCanTake) {
    create_front_end_widgets();
    mods_researched = 0xffff;
    mods(0) = 1 << 6;  // base level 1 fitted
    mods(1) = 1 << 6;
    struct Case {
        uint8_t agent, mod;
        bool button;
        uint16_t fourth_mods = 0;  // the fourth agent's mod word
    };
    const Case cases[] = {{0, kBaseLevel1, false},
                          {0, kFirstLevel3, false},
                          {kNothing, kBaseLevel1, false},
                          {4, kFirstLevel3, false},
                          {0, kFirstLevel1, true},
                          {4, kBaseLevel1, true},
                          {4, kFirstLevel1, true},
                          {4, kFirstLevel3, true, 2 << 6},  // its base level 2 allows level 3
                          {3, kFirstLevel3, true, 2 << 6}};
    MenuTextBox& info = widgets.cybernetics_info_box;
    MenuButton& buy = widgets.buy_button;
    for (const Case& c : cases) {
        mods(3) = c.fourth_mods;
        selected_agent = c.agent;
        selected_mod = c.mod;
        buy.state = kWidgetFinish;
        point_at(buy.x + buy.w / 2, buy.y + buy.h / 2);
        samples.clear();
        draw_mod_info(info);
        const bool answered =
            std::any_of(samples.begin(), samples.end(),
                        [](const SampleCall& call) { return call.sample == kHoverSample; });
        EXPECT_EQ(answered, c.button) << int{c.agent} << " " << int{c.mod};
        clear_menu_draw_list();
        reset_text_pool();
    }
}

TEST_F(CyberneticsTest, TheChosenAgentsMaskNeverEmpties) {
    MenuTextBox roster{};
    init_menu_text_box(roster, 7, 122, 196, 303, kWidgetSpeed, FONT_3, 1);
    local_player_record().chosen_agents = 0b0011;
    auto tick = [&](int slot) {
        press_at(7 + 7 + 5, 122 + 3 + 25 * slot + 31 + 5);
        draw_squad_roster(roster);
        replay();
    };
    tick(0);  // a higher bit is set: stays
    EXPECT_EQ(local_player_record().chosen_agents, 0b0011);
    tick(1);
    EXPECT_EQ(local_player_record().chosen_agents, 0b0001);
    tick(0);  // the last one: stays
    EXPECT_EQ(local_player_record().chosen_agents, 0b0001);
    tick(3);
    EXPECT_EQ(local_player_record().chosen_agents, 0b1001);
}

// The two slots exchange everything that is the agent's: its name and the list the name comes
// from, its weapons with their stack counts and its mods; the squad's record follows.
TEST_F(CyberneticsTest, ClickingAnAgentsNameSwapsItIntoTheSquad) {
    roster_mods[5] = 0x40;
    roster_weapons[5] = 0x8;
    roster_name_index[5] = 9;
    roster_name_index[1] = 2;
    std::memset(roster_stacks, 0, sizeof roster_stacks);
    const uint8_t stacks_5[kRosterStacks] = {1, 2, 3, 4, 2},
                  stacks_1[kRosterStacks] = {4, 0, 1, 0, 3};
    std::memcpy(roster_stacks[5], stacks_5, sizeof stacks_5);
    std::memcpy(roster_stacks[1], stacks_1, sizeof stacks_1);
    roster_name_set = 1u << 5 | 1u << 6;  // slot 5's name comes from the second list
    selected_agent = 1;
    MenuTextBox roster{};
    init_menu_text_box(roster, 7, 122, 196, 303, kWidgetSpeed, FONT_3, 1);
    press_at(7 + 60, 122 + 3 + 25 * 5 + 31 + 5);
    draw_squad_roster(roster);
    EXPECT_EQ(roster_name_index[1], 9);
    EXPECT_EQ(roster_name_index[5], 2);
    EXPECT_EQ(mods(1), 0x40);
    EXPECT_EQ(local_player_record().agent_weapons[1], 0x8u);
    EXPECT_EQ(roster_name_set, 1u << 1 | 1u << 6);
    for (int s = 0; s < kRosterStacks; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(roster_stacks[1][s], stacks_5[s]);
        EXPECT_EQ(roster_stacks[5][s], stacks_1[s]);
        EXPECT_EQ(local_player_record().weapon_counts[s][1], stacks_5[s]);
    }
    selected_agent = 4;  // all four: refused
    press_at(7 + 60, 122 + 3 + 25 * 5 + 31 + 5);
    draw_squad_roster(roster);
    EXPECT_EQ(roster_name_index[1], 9);
    EXPECT_EQ(samples.back().sample, 129);
}

}  // namespace
