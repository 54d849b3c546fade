// A new campaign, and the price of what the equipment screens offer.
#include <cstdio>

#include "frontend/calendar.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/network_setup.h"
#include "frontend/widget_set.h"
#include "mission_ui/front_end_scanner.h"
#include "mission_ui/mission_frame.h"
#include "shell/players.h"
#include "sim/weapon_prices.h"

namespace {

constexpr uint8_t kNetworkStartCity = 19;
// Bit w stands for weapon index w, so indices 0, 1, 6 and 26 count as researched from the start.
constexpr uint32_t kFirstWeapons = (1u << 0) | (1u << 1) | (1u << 6) | (1u << 26);
constexpr uint16_t kFirstMods = (1u << 0) | (1u << 3) | (1u << 6) | (1u << 9);

// An index of 32 or more, kNothing (255) among them, counts as not carried. The range test comes
// first so that the shift stays below 32.
bool carries(int agent, uint8_t weapon) {
    return weapon < 32 && ((local_player_record().agent_weapons[agent] >> weapon) & 1u);
}

// Sell when the agent (or, with all four selected, every agent) carries the weapon.
bool offer_to_sell(uint8_t weapon) {
    if (selected_agent == kAgentSlots) {
        // One agent without the weapon is enough to turn the squad's offer into a purchase.
        for (int agent = 0; agent < kAgentSlots; ++agent)
            if (!carries(agent, weapon)) return false;
        return true;
    }
    // With no agent selected there is nothing to sell.
    return selected_agent < kAgentSlots && carries(selected_agent, weapon);
}

// Sets the label and the click handler from the same flag, so the button cannot say one thing and
// do the other. The amount arrives with its factor already applied.
void offer(int32_t amount, bool sell) {
    std::snprintf(price_text, sizeof price_text, "%d", amount);
    MenuButton& buy = widgets.buy_button;
    buy.text = game_text(sell ? kSellText : kBuyText);
    buy.click = sell ? sell_weapon : buy_item;
}

}  // namespace

// Research and the mission statistics records are left as they are; reset_research and
// clear_mission_stats deal with those.
void reset_campaign() {
    world_map_city = briefing_city = briefing_entry = kNothing;
    selected_weapon = selected_mod = kNothing;
    selected_agent = 0;
    world_map_cursor_x = world_map_cursor_y = 0;
    lists_dirty = 0;
    clear_scanner_blips();
    incoming_count = 0;
    set_game_date(2, 6, 74);
    reset_campaign_time();
    mission_list_count = mail_list_count = 0;
    mission_list_scroll = mail_list_scroll = 0;
    message_serial = 0;
    mission_stats_slot = 0;
    world_map_message = 0;  // the last campaign's message is gone with it
    mission_status = 1;
    network_money = kNetworkStartMoney;
    // The mode is read here before it is set to campaign further down, and network_money must
    // already hold its starting value. With the mode set earlier, a network game would start with
    // 50000 credits instead of 2000000.
    credits = start_credits =
        front_end_mode == FRONT_END_MODE_CAMPAIGN ? kStartingCredits : network_money;
    credits_spent = 0;
    network_city = kNetworkStartCity;
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
    network_options = kNetworkStartOptions;
    network_tech_level = kNetworkStartTechLevel;
}

void reset_research() {
    // Side 2 keeps its staff and current projects, but its researched sets still go back to the
    // first ones below.
    if (player_side <= 1) {
        research_staff = 0;
        research_enabled = 0;
        researched_weapon = researched_mod = kNothing;
    }
    weapons_researched = kFirstWeapons;
    mods_researched = kFirstMods;
}

void update_price() {
    if (front_end_screen == SCREEN_EQUIPMENT) {
        // With no weapon selected, the box and the button keep what they showed before.
        if (selected_weapon == kNothing) return;
        // The price is looked up by index plus one. A table price of 5 becomes 500 to buy or 250
        // to sell.
        const int32_t price = weapon_price(static_cast<uint8_t>(selected_weapon + 1));
        const bool sell = offer_to_sell(selected_weapon);
        offer(price * (sell ? kSellFactor : kBuyFactor), sell);
        return;
    }
    // Modifications are offered for purchase alone. Index 0 asks for entry 1, and no selection
    // asks for entry 0.
    const int32_t entry = selected_mod == kNothing ? 0 : selected_mod + 1;
    offer(mod_price(entry) * kModFactor, false);
}
