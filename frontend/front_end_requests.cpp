// Screen requests and what entering a screen sets up, the frames the controller runs itself,
// and the network start.
#include <cstdio>
#include <cstring>

#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/station_controls.h"
#include "frontend/widget_set.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "sim/weapon_prices.h"

namespace {

constexpr int32_t kUnavailableWeaponText = 65;
constexpr int32_t kSideOneWeaponTexts = 30;
constexpr int32_t kMessageTitle = 372;
constexpr uint8_t kModChoicePending = 8;

struct RequestRow {
    uint8_t screen;
    int32_t title;  // 0: an empty title
};
// Indexed by the request's number, so the rows must keep the order of the REQUEST_ values.
// apply_screen_request drops anything above REQUEST_MESSAGE before it reads a row.
constexpr RequestRow kRequests[8] = {
    {SCREEN_NONE, 0},        {SCREEN_SYSTEM_MENU, 0},      {SCREEN_EMPTY, 367},
    {SCREEN_WORLD_MAP, 368}, {SCREEN_CYBERNETICS, 369},    {SCREEN_EQUIPMENT, 370},
    {SCREEN_RESEARCH, 371},  {SCREEN_MAIL, kMessageTitle},
};

void set_title(int32_t text) {
    widgets.title_box.text = text ? game_text(text) : "";
}

void enter_cybernetics_screen() {
    MenuInfoBox& price = widgets.price_box;
    price.x = 430;
    price.y = 383;
    price.w = 198;
    // The caption points at the buffer itself, so emptying modification_text below empties the
    // caption too when no modification is selected.
    widgets.info_caption.text = modification_text;
    if (selected_mod != kNothing)
        open_item_film(selected_mod + kModAnimations);
    else
        modification_text[0] = 0;
    widgets.buy_button.text = game_text(kBuyText);
    widgets.buy_button.click = buy_item;
    // Price entries are shifted by one to leave entry 0 for no selection: modification 4 reads
    // entry 5. The price is held in tens, so a value of 50 is shown as 500.
    const int32_t entry = selected_mod == kNothing ? 0 : selected_mod + 1;
    std::snprintf(price_text, sizeof price_text, "%d", mod_price(entry) * 10);
    for (int agent = 0; agent < kAgentSlots; ++agent)
        agent_mod_markers[agent] = mod_choice_pending(agent) ? kModChoicePending : 0;
    mod_selection[0] = mod_selection[1] = 0;
}

bool weapon_available(uint8_t weapon) {
    // In the campaign a weapon needs its bit in weapons_researched; in the other modes each one is
    // available. The test against 32 comes first because shifting a 32-bit value by 32 or more is
    // undefined.
    return (weapon < 32 && ((weapons_researched >> weapon) & 1u)) ||
           front_end_mode != FRONT_END_MODE_CAMPAIGN;
}

void enter_equipment_screen() {
    const MenuButton& buy = widgets.buy_button;
    MenuInfoBox& price = widgets.price_box;
    // The price box takes the space the button leaves. Its right edge stays at buy.x + 198
    // whatever the button's width: a button 60 wide puts the box at buy.x + 64 with a width of
    // 134.
    price.x = static_cast<int16_t>(buy.x + buy.w + 4);
    price.y = 404;
    price.w = static_cast<int16_t>(208 - buy.w - 14);
    weapon_list_marker = 1;
    if (selected_weapon == kNothing) {
        // Nothing is chosen only in a game just begun: the description and price the box
        // still holds belong to the game before it.
        widgets.info_caption.text = nullptr;
        show_item_description(widgets.equipment_info_box, nullptr);
        price_text[0] = 0;
        return;
    }
    open_item_film(selected_weapon);
    // Side 1 has its own run of weapon texts: weapon 3 reads text 33 there and text 3 for the
    // other sides. A weapon that is not available shows text 65 for either side, though its price
    // is still written.
    const int32_t side_texts = player_side == 1 ? kSideOneWeaponTexts : 0;
    widgets.info_caption.text = game_text(
        weapon_available(selected_weapon) ? side_texts + selected_weapon : kUnavailableWeaponText);
    // Prices are numbered from 1 and held in hundreds. With any handler but buy_item on the button
    // the amount is halved, so a price of 5 shows as 500 or 250. Unlike the cybernetics screen,
    // this one reads the handler without setting it, so the handler must be right before the
    // screen is entered.
    int32_t amount = weapon_price(static_cast<uint8_t>(selected_weapon + 1)) * 100;
    if (buy.click != buy_item) amount /= 2;
    std::snprintf(price_text, sizeof price_text, "%d", amount);
}

void finish_request() {
    // Common end of a requested screen and of the direct way from the debriefing. Clearing the
    // request makes it apply once; left set, the next call would enter the screen again and reset
    // its widgets.
    screen_changed = 1;
    text_entry_active = 0;
    screen_request = REQUEST_NONE;
}

// Every widget of a screen appears at once.
template <typename... Widgets>
void finish_all(Widgets&... w) {
    ((w.state |= kWidgetFinish), ...);
}

}  // namespace

// Carries out the pending request once: the table gives the screen and title, then the switch does
// what that screen needs beyond them. A number out of range is cleared and changes nothing else.
void apply_screen_request() {
    if (screen_request == REQUEST_NONE || screen_request > REQUEST_MESSAGE) {
        screen_request = REQUEST_NONE;
        return;
    }
    const RequestRow& row = kRequests[screen_request];
    front_end_screen = row.screen;
    set_title(row.title);
    switch (screen_request) {
        case REQUEST_WORLD_MAP:
            // With no city chosen on the map, the briefing keeps the city it had.
            if (world_map_city != kNothing) briefing_city = world_map_city;
            break;
        case REQUEST_CYBERNETICS:
            enter_cybernetics_screen();
            break;
        case REQUEST_EQUIPMENT:
            enter_equipment_screen();
            break;
        case REQUEST_MESSAGE:
            // Emptied first because open_selected_message can return without loading a text, and
            // the lines of the previous message would then stay in the box.
            widgets.entries_box.line_count = 0;
            open_selected_message();
            briefing_city = kNothing;
            break;
        default:
            break;
    }
    finish_request();
}

// The sign of mission_stats_slot picks the source. A negative slot is a mail entry counted from
// -1, so -3 reads mail_list[2]; a positive one is a mission, whose briefing is loaded; 0 loads
// nothing. A text number of 7 becomes "textdata/mail007.txt" or "textdata/miss007.txt". Entries
// past the mail list and missions outside the table are ignored.
void open_selected_message() {
    char member[32];
    if (mission_stats_slot < 0) {
        const int32_t entry = -mission_stats_slot - 1;
        if (entry >= mail_list_count) return;
        std::snprintf(member, sizeof member, "%s/mail%03d.txt", "textdata",
                      mail_list[entry].number);
    } else if (mission_stats_slot > 0) {
        const uint8_t mission = selected_mission();
        if (mission == 0 || mission >= mission_count) return;
        std::snprintf(member, sizeof member, "%s/miss%03d.txt", "textdata",
                      missions[mission].briefing_text);
    } else {
        return;
    }
    load_text_file(member);
}

// Enters the mail screen at once instead of leaving a request for apply_screen_request. It also
// resets the row marker, and it leaves briefing_city as it is, where the request sets it to
// kNothing.
void open_message_from_debrief() {
    front_end_screen = SCREEN_MAIL;
    set_title(kMessageTitle);
    widgets.entries_box.line_count = 0;
    mail_row_marker = 0;
    open_selected_message();
    finish_request();
}

void draw_world_map_chain() {
    FrontEndWidgets& w = widgets;
    // The title's state alone decides whether the shortcut applies, but all three boxes are
    // finished together, so one press completes the whole chain.
    if (shortcut_applies(w.title_box.state, true))
        finish_all(w.title_box, w.world_map_box, w.city_info_box);
    // Each box waits for the one before it: while a draw call returns false, the later boxes are
    // not drawn in that frame.
    if (!draw_menu_text_box(w.title_box)) return;
    if (!draw_menu_box(w.world_map_box)) return;
    draw_menu_text_box(w.city_info_box);
}

void draw_start_menu() {
    FrontEndWidgets& w = widgets;
    // Both buttons are drawn in the same frame and neither waits for the other, unlike the boxes
    // of the world map.
    if (shortcut_applies(w.quit_button.state, true)) finish_all(w.quit_button, w.new_game_button);
    draw_menu_button(w.quit_button);
    draw_menu_button(w.new_game_button);
}

void draw_new_game_setup() {
    FrontEndWidgets& w = widgets;
    if (shortcut_applies(w.name_box.state, true))
        finish_all(w.name_box, w.side_box, w.start_button, w.setup_back_button);
    draw_menu_box(w.name_box);
    draw_menu_box(w.side_box);
    draw_menu_button(w.start_button);
    draw_menu_button(w.setup_back_button);
}

uint8_t session_player_mask() {
    uint8_t mask = 0;
    // A player counts only when the hook answers 1: names for players 0 and 2 give the mask 5. A
    // table without names gives 0, which callers must handle.
    for (uint8_t p = 0; p < kMaxPlayers; ++p) {
        char name[kPlayerNameBytes + 1] = {};
        if (front_end_hooks.session_player_name(name, p) == 1)
            mask = static_cast<uint8_t>(mask | 1u << p);
    }
    return mask;
}

void take_session_player_names() {
    for (uint8_t p = 0; p < kMaxPlayers; ++p) {
        // The spare zero byte ends a name that fills all kPlayerNameBytes here, but it is not
        // copied: such a name has no terminator in player_names. Players without a name in the
        // session keep their old entry.
        char name[kPlayerNameBytes + 1] = {};
        if (front_end_hooks.session_player_name(name, p) == 1)
            std::memcpy(player_names[p], name, kPlayerNameBytes);
    }
}

namespace {

// The players of a session are its stations, each with its squad; the level is prepared for
// them at the launch, so they are known before it.
uint8_t session_players() {
    const uint8_t mask = session_player_mask();
    // A session that names nobody still gets player 0, so active_players is not left at zero.
    return mask ? mask : 1;
}

}  // namespace

// Only marks the launch; run_launch_sequence does the work once it sees launch_mission and
// network_game set. The station's own record is marked started last. On the host that is the state
// each station's exchange waits for, so the exchange can end only after the host has come through
// here.
void start_network_game() {
    launch_mission = 1;
    network_game = 1;
    screen_changed = 1;
    become_local_player(front_end_hooks.own_player_number());
    session_player_count = front_end_hooks.session_player_count();
    active_players = session_players();
    widgets.link_buttons[0].text = game_text(385);
    widgets.link_buttons[1].text = game_text(386);
    // The state passes through "starting" to "started"; nothing watches it in between.
    network_player_states[local_player % kMaxPlayers].state_code = kNetworkStateStarted;
}
