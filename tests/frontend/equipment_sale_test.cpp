// Selling from the equipment screen's inventory: a press and release on a weapon's slot offers
// that weapon for sale, with one agent selected or with all four.
#include <gtest/gtest.h>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "gfx/mouse_pointer.h"
#include "shell/players.h"
#include "shell/random.h"
#include "sim/weapon_prices.h"
#include "tests/frontend/front_end_game.h"

namespace {

constexpr uint8_t kFirstAid = 26;  // every agent of a new roster carries it

class EquipmentSale : public FrontEndGame {
  protected:
    void point_at(int32_t x, int32_t y) { move_pointer(x - pointer_x, y - pointer_y); }
    void click(int32_t x, int32_t y) {
        point_at(x, y);
        mouse_driver_press(MOUSE_LEFT);
        run_frames(1);
        mouse_driver_release(MOUSE_LEFT);
        run_frames(1);
    }
    void click(const MenuButton& b) { click(b.x + b.w / 2, b.y + b.h / 2); }
    void show_screen(uint8_t screen) {
        front_end_screen = screen;
        text_entry_active = 0;
        screen_changed = 1;
    }
    void open_equipment() {
        run_frames(2);
        reset_research();
        random_seed = kInitialRandomSeed;
        new_roster();
        show_screen(SCREEN_BARS_ONLY);
        run_frames(1);
        tap_key(KEY_F4);
        run_frames(80);
    }
    // The inventory's first slot, pressed and let go where it was pressed.
    void press_and_release_first_slot() {
        const MenuBox& inventory = widgets.inventory_box;
        click(inventory.x + 5 + 90, inventory.y + 5 + 20);
        run_frames(2);
    }
};

TEST_F(EquipmentSale, OneAgentsWeaponIsOfferedForSale) {
    open_equipment();
    tap_key(KEY_3);  // carries the pistol and the first aid
    run_frames(4);
    press_and_release_first_slot();
    EXPECT_EQ(selected_weapon, 0);
    EXPECT_EQ(widgets.buy_button.click, sell_weapon);
}

// With all four selected the inventory shows what every one of them carries; a press and
// release on such a slot offers it for sale to all four, and the sale takes it from each.
TEST_F(EquipmentSale, AWeaponAllFourCarryIsOfferedForSaleWithAllFourSelected) {
    open_equipment();
    click(widgets.all_agents_button);
    run_frames(4);
    ASSERT_EQ(selected_agent, 4);
    press_and_release_first_slot();
    EXPECT_EQ(selected_weapon, kFirstAid);
    ASSERT_EQ(widgets.buy_button.click, sell_weapon);
    run_frames(20);
    const int32_t before = credits;
    click(widgets.buy_button);
    EXPECT_EQ(credits, before + 4 * weapon_price(kFirstAid + 1) * 50);
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(local_player_record().agent_weapons[a] >> kFirstAid & 1u, 0u);
}

}  // namespace
