// The equipment screen: buying and selling for one agent or all four, the limits of what an
// agent carries, dragging weapons between agents, and the weapons the list offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_shapes.h"
#include "frontend/menu_draw_list.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "sim/weapon_prices.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

constexpr uint8_t kMinigun = 1;  // weapon index, price 120
constexpr uint8_t kGas = 10;     // stackable (the fifth stack), price 4500
constexpr int32_t kGasStack = 4;

class EquipmentTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::memset(&record(), 0, sizeof(Player));
        std::memset(roster_weapons, 0, sizeof roster_weapons);
        std::memset(roster_stacks, 0, sizeof roster_stacks);
        roster_count = 8;
        front_end_screen = SCREEN_EQUIPMENT;
        front_end_mode = FRONT_END_MODE_CAMPAIGN;
        picked_weapon = kNothing;
        credits_spent = 0;
    }
    static Player& record() { return local_player_record(); }
    static void give(int agent, uint8_t weapon, uint8_t count = 0) {
        record().agent_weapons[agent] |= 1u << weapon;
        roster_weapons[agent] |= 1u << weapon;
        if (count) {
            record().weapon_counts[stack_position(weapon)][agent] = count;
            roster_stacks[agent][stack_position(weapon)] = count;
        }
    }
    static bool carries(int agent, uint8_t weapon) {
        return (record().agent_weapons[agent] >> weapon) & 1u;
    }
    static int count(int agent, uint8_t weapon) {
        return record().weapon_counts[stack_position(weapon)][agent];
    }
};

TEST_F(EquipmentTest, BuyingForAllFourStopsWhenTheMoneyRunsOut) {
    selected_agent = 4;
    selected_weapon = kMinigun;
    credits = 2 * 12000 + 100;
    EXPECT_EQ(buy_item(0), 1);
    EXPECT_TRUE(carries(0, kMinigun));
    EXPECT_TRUE(carries(1, kMinigun));
    EXPECT_FALSE(carries(2, kMinigun));
    EXPECT_FALSE(carries(3, kMinigun));
    EXPECT_EQ(credits, 100);
    EXPECT_EQ(credits_spent, 24000);
    EXPECT_EQ(roster_weapons[1], 1u << kMinigun);
}

TEST_F(EquipmentTest, BuyingForAllFourSkipsAgentsThatCannotTakeIt) {
    give(0, kMinigun);
    for (uint8_t w : {2, 3, 4, 6, 7, 8}) give(1, w);  // six weapons: full
    selected_agent = 4;
    selected_weapon = kMinigun;
    credits = 12000;
    buy_item(0);
    EXPECT_FALSE(carries(1, kMinigun));
    EXPECT_TRUE(carries(2, kMinigun));
    EXPECT_EQ(credits, 0);
}

TEST_F(EquipmentTest, OneAgentsPurchasesKeepToTheLimits) {
    struct Case {
        uint8_t weapon;
        uint8_t stack_count;  // of the gas the agent holds already
        int extra_weapons;    // other weapons carried
        bool bought;
    };
    const Case cases[] = {{kGas, 0, 0, true},
                          {kGas, 3, 0, true},
                          {kGas, 4, 0, false},
                          {kMinigun, 0, 5, true},
                          {kMinigun, 0, 6, false}};
    for (const Case& c : cases) {
        SetUp();
        if (c.stack_count) give(0, kGas, c.stack_count);
        const uint8_t others[6] = {2, 3, 4, 6, 7, 8};
        for (int i = 0; i < c.extra_weapons; ++i) give(0, others[i]);
        selected_agent = 0;
        selected_weapon = c.weapon;
        credits = 1000000;
        EXPECT_EQ(buy_item(0), c.bought ? 1 : 0) << int{c.weapon} << " " << int{c.stack_count};
        EXPECT_EQ(credits == 1000000, !c.bought);
    }
}

TEST_F(EquipmentTest, WithNoAgentSelectedNothingIsBought) {
    selected_agent = kNothing;
    selected_weapon = kMinigun;
    credits = 1000000;
    EXPECT_EQ(buy_item(0), 0);
    EXPECT_EQ(credits, 1000000);
}

TEST_F(EquipmentTest, SellingAStackWithAllFourPaysOnlyForTheAgentsThatCarryIt) {
    give(0, kGas, 2);
    give(1, kGas, 1);
    give(2, kGas, 4);
    selected_agent = 4;
    selected_weapon = kGas;
    credits = 0;
    EXPECT_EQ(sell_weapon(0), 1);
    EXPECT_EQ(credits, 3 * 4500 * 50);
    EXPECT_EQ(count(0, kGas), 1);
    EXPECT_EQ(count(1, kGas), 0);
    EXPECT_FALSE(carries(1, kGas));
    EXPECT_EQ(count(2, kGas), 3);
    EXPECT_EQ(count(3, kGas), 0);  // not below nothing
    EXPECT_EQ(roster_stacks[2][kGasStack], 3);
    EXPECT_EQ(widgets.buy_button.click, buy_item);
}

// In a network game a sale tells the other stations by a state and a turn step; a sale of
// a weapon nobody selected carries is no sale: no money, no mark, the failure sample.
TEST_F(EquipmentTest, SellingWhatNobodyCarriesSellsNothingAndMarksNothing) {
    struct Case {
        int8_t agent;
        int carrier;  // agent given the weapon, -1 none
        uint8_t result;
    };
    const Case cases[] = {{4, -1, 0}, {0, 1, 0}, {0, -1, 0}, {4, 2, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        SetUp();
        front_end_mode = FRONT_END_MODE_NETWORK;
        network_options = 0x08;
        network_player_states[0].state_code = 0;
        game_turn = 100;
        if (c.carrier >= 0) give(c.carrier, kMinigun);
        selected_agent = c.agent;
        selected_weapon = kMinigun;
        credits = 0;
        const bool sold = c.result == 1;
        SCOPED_TRACE(testing::Message() << "agent " << int{c.agent} << " carrier " << c.carrier);
        EXPECT_EQ(sell_weapon(0), c.result);
        EXPECT_EQ(credits, sold ? 120 * 50 : 0);
        EXPECT_EQ(game_turn, sold ? 101u : 100u);
        EXPECT_EQ(network_player_states[0].state_code, sold ? 15 : 0);
        EXPECT_EQ(widgets.buy_button.click, buy_item);  // what is left is a buy offer
    }
    network_options = 0;
    game_turn = 0;
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
}

TEST_F(EquipmentTest, SellingIsOnlyForTheEquipmentScreen) {
    give(0, kMinigun);
    selected_agent = 0;
    selected_weapon = kMinigun;
    front_end_screen = SCREEN_CYBERNETICS;
    EXPECT_EQ(sell_weapon(0), 0);
    EXPECT_TRUE(carries(0, kMinigun));
}

TEST_F(EquipmentTest, DroppingMovesAWeaponWithinTheLimits) {
    give(0, kGas, 2);
    give(0, kMinigun);
    give(1, kMinigun);
    pick_source = 0;
    EXPECT_TRUE(drop_weapon(kGas, 0));  // onto its own agent: the count stays
    EXPECT_EQ(count(0, kGas), 2);
    EXPECT_TRUE(drop_weapon(kGas, 2));
    EXPECT_EQ(count(0, kGas), 1);
    EXPECT_EQ(count(2, kGas), 1);
    EXPECT_TRUE(carries(2, kGas));
    EXPECT_FALSE(drop_weapon(kMinigun, 1));  // carried already: nothing changes
    EXPECT_TRUE(carries(0, kMinigun));
    EXPECT_TRUE(drop_weapon(kMinigun, 3));
    EXPECT_FALSE(carries(0, kMinigun));
    EXPECT_TRUE(carries(3, kMinigun));
    EXPECT_EQ(roster_weapons[3], 1u << kMinigun);
    pick_source = 4;  // all four: there is no agent to take it from
    EXPECT_FALSE(drop_weapon(kMinigun, 1));
}

TEST_F(EquipmentTest, SomeWeaponsAreNeverListed) {
    weapons_researched = 0xffffffffu;
    player_side = 0;
    count_listed_weapons();
    EXPECT_EQ(widgets.weapon_list_box.line_count, 32 - 3);
    player_side = 1;
    count_listed_weapons();
    EXPECT_EQ(widgets.weapon_list_box.line_count, 32 - 4);
    player_side = 0;
    weapons_researched = (1u << 0) | (1u << 13);
    count_listed_weapons();
    EXPECT_EQ(widgets.weapon_list_box.line_count, 1);
}

// A new game selects no weapon, and the equipment screen it enters shows none: neither the
// last game's description nor its price.
TEST_F(EquipmentTest, ANewGameShowsNothingOfTheLastGamesWeapon) {
    static const char kLastText[] = "THE LAST GAME'S MINIGUN";
    static int films;
    films = 0;
    front_end_hooks.open_equipment_fli = [](int32_t) { ++films; };
    for (const bool new_game : {false, true}) {
        SCOPED_TRACE(new_game);
        selected_weapon = kMinigun;
        show_item_text = 1;
        show_item_description(widgets.equipment_info_box, kLastText);
        std::snprintf(price_text, sizeof price_text, "%d", 12000);
        widgets.buy_button.click = buy_item;
        if (new_game) reset_campaign();
        films = 0;
        screen_request = REQUEST_EQUIPMENT;
        apply_screen_request();
        if (!new_game) {
            // Coming back to the screen in the same game keeps the chosen weapon's texts.
            EXPECT_EQ(widgets.equipment_info_box.text, kLastText);
            EXPECT_STREQ(price_text, "12000");
            EXPECT_EQ(films, 1);
            continue;
        }
        EXPECT_EQ(selected_weapon, kNothing);
        EXPECT_EQ(widgets.info_caption.text, nullptr);
        EXPECT_EQ(widgets.equipment_info_box.text, nullptr);
        EXPECT_STREQ(price_text, "");
        EXPECT_EQ(films, 0);
    }
}

// A press on a slot picks its weapon from the selected agent, or from all four (to be sold:
// a drop on a pod is refused for a pick from all four).
TEST_F(EquipmentTest, AWeaponIsPickedFromTheSelectedAgentOrFromAllFour) {
    for (int a = 0; a < 4; ++a) give(a, kMinigun);
    MenuBox box{};
    init_menu_box(box, 7, 153, 191, 272, kWidgetSpeed);
    for (const int8_t agent : {int8_t{4}, int8_t{0}}) {
        SCOPED_TRACE(int{agent});
        picked_weapon = kNothing;
        pick_source = kNothing;
        selected_agent = agent;
        press_at(7 + 20, 153 + 20);
        draw_agent_inventory(box);
        EXPECT_EQ(picked_weapon, kMinigun);
        EXPECT_EQ(pick_source, agent);
    }
}

// A slot takes a press within 181 x 42 pixels of its top-left corner, and none beside them.
TEST_F(EquipmentTest, AnInventorySlotTakesPressesOverItsWholeBox) {
    give(0, kMinigun);
    selected_agent = 0;
    MenuBox box{};
    init_menu_box(box, 7, 153, 191, 272, kWidgetSpeed);
    constexpr int32_t kSlotX = 7 + 5, kSlotY = 153 + 5;
    struct Case {
        int32_t x, y;
        bool picks;
    };
    for (const Case c :
         {Case{kSlotX, kSlotY, true}, Case{kSlotX + 180, kSlotY + 41, true},
          Case{kSlotX + 180, kSlotY, true}, Case{kSlotX, kSlotY + 41, true},
          Case{kSlotX - 1, kSlotY, false}, Case{kSlotX, kSlotY - 1, false},
          Case{kSlotX + 181, kSlotY + 20, false}, Case{kSlotX + 20, kSlotY + 42, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        picked_weapon = kNothing;
        press_at(c.x, c.y);
        draw_agent_inventory(box);
        EXPECT_EQ(picked_weapon, c.picks ? kMinigun : kNothing);
        release();
        left_pressed = 0;
    }
}

// The info box shows an item's film while it plays and its last frame once it has ended; an
// item whose film does not open shows no picture, not the one before it.
TEST_F(EquipmentTest, AnEndedFilmStaysOnItsLastFrame) {
    static int frames_left;
    static int opened;
    front_end_hooks.open_equipment_fli = [](int32_t item) {
        ++opened;
        frames_left = item == kGas ? 0 : 3;  // the gas's film is missing
    };
    front_end_hooks.play_fli_frame = [](int32_t type) {
        EXPECT_EQ(type, kFliEquipment);
        return int32_t{frames_left-- > 0 ? 0 : 1};
    };
    auto film_drawn = [] {
        clear_menu_draw_list();
        MenuTextBox box{};
        draw_item_film_or_text(box, true);
        for (uint16_t i = 0; i < menu_draw_count; ++i)
            if (menu_draw_entries[i].callback == blit_equipment_animation) return true;
        return false;
    };
    show_item_text = 0;
    opened = 0;
    open_item_film(kMinigun);
    EXPECT_EQ(opened, 1);
    for (int frame = 0; frame < 6; ++frame) EXPECT_TRUE(film_drawn()) << frame;
    open_item_film(kGas);
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(film_drawn()) << frame;
}

}  // namespace
