// The start menu (new game, quit) and the new-game set-up: the player's name, the campaign
// side, and the start of a new campaign.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "frontend/campaign_chain.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"

char developer_code[kDeveloperCodeBytes] = "QUIETMAN";

namespace {

constexpr uint8_t kPlayerNameLength = 15;
constexpr int32_t kNameLabel = 454;
constexpr int32_t kSideTexts = 642;
constexpr uint8_t kEntryFieldColour = 243;
constexpr uint32_t kCursorRecord = 14;
constexpr uint16_t kDeveloperSample = 71;
constexpr uint16_t kFirstMission[2] = {104, 108};
constexpr int32_t kBriefingBuyText[2] = {441, 650};

bool begins_with_developer_code(const char* name) {
    const size_t n = std::strlen(developer_code);
    return n > 0 && std::strncmp(name, developer_code, n) == 0;
}

// The briefing's buy button names what the side buys; its price box stays left of it.
void relabel_briefing_buy_button(int32_t text) {
    MenuButton& buy = widgets.briefing_buy_button;
    init_menu_button(buy, 312, 405, game_text(text), kWidgetSpeed, FONT_4, 1, kButtonRightEdge);
    buy.click = buy_city_info;
    widgets.briefing_price_box.w = static_cast<int16_t>(295 - buy.w);
}

// The new campaign of a single-player game: cities, texts, money, roster, missions, and the
// side's first briefing.
void start_campaign() {
    load_cities();
    load_item_texts();
    load_city_texts();
    reset_campaign();
    reset_research();
    new_roster();
    load_missions(0);
    if (player_side > 1) return;
    add_open_mission(kFirstMission[player_side]);
    relabel_briefing_buy_button(kBriefingBuyText[player_side]);
    if (has_new_messages())
        play_front_end_sample(static_cast<uint16_t>(kNewMailSample + game_random() % 3),
                              kSamplePlayRestart);
}

}  // namespace

void capitalise_player_name(char* name) {
    bool word_started = false;
    for (char* p = name; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == ' ') {
            word_started = false;
        } else if (std::isalpha(c)) {
            *p = static_cast<char>(word_started ? std::tolower(c) : std::toupper(c));
            word_started = true;
        }
    }
}

uint8_t start_new_game_setup(uint8_t) {
    front_end_screen = SCREEN_NEW_GAME;
    text_entry_active = 1;
    reload_background = 1;
    // Typing holds off the controller's screen change, so the set-up restarts its widgets
    // itself: a name box left open by an earlier visit would not draw its label and field
    // again over the reloaded background.
    reset_widget_start_states();
    return 1;
}

uint8_t quit_from_start_menu(uint8_t) {
    front_end_hooks.stop_sample(0, kFrontEndLoopSample);
    quit_game = 1;
    return 1;
}

uint8_t back_to_start_menu(uint8_t) {
    reload_background = 1;
    front_end_screen = SCREEN_START_MENU;
    text_entry_active = 0;
    return 1;
}

uint8_t leave_front_end_button(uint8_t) {
    leave_front_end = 1;
    return 1;
}

uint8_t do_nothing_button(uint8_t) {
    return 0;
}

uint8_t start_new_game(uint8_t) {
    if (!player_name[0]) return 0;
    capitalise_player_name(player_name);
    front_end_hooks.load_player_options();
    refresh_option_button_labels();
    if (network_game) {
        front_end_screen = SCREEN_SYSTEM_MENU;
        system_menu_page = kNetworkPage;
    } else {
        front_end_screen = SCREEN_BARS_ONLY;
        system_menu_page = 0;
        local_player_record().chosen_agents = kAllFourAgents;
        start_campaign();
    }
    reload_background = 1;
    text_entry_active = 0;
    return 1;
}

uint8_t edit_player_name(MenuBox& box) {
    use_font(FONT_4);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    use_font(FONT_1);
    const int32_t label_width = measure_text_width(game_text(kNameLabel));
    const TextWindow& window = menu_text_window;
    if (!(box.state & kContentFixed)) {
        draw_flags = 0;
        add_menu_draw_text(0, 2, game_text(kNameLabel), 0);
        draw_flags = DRAW_GHOST;
        add_menu_draw_box(window.left + label_width + 2, window.top, 244, 14, kEntryFieldColour);
        draw_flags = 0;
        add_menu_draw_save(box.x, box.y, box.w, box.h);
        box.state |= kContentFixed;
        clear_key_queue();
    }
    use_font(FONT_4);
    read_text_entry(player_name, kPlayerNameLength, TEXT_ENTRY_LETTERS);
    add_menu_draw_text(label_width + 4, 2, player_name, 0);
    if (begins_with_developer_code(player_name)) {
        cheat_flags |= CHEAT_FLAG_DEVELOPER_KEYS;
        play_front_end_sample(kDeveloperSample, kSamplePlayRestart);
    }
    const FontTable& font = front_end_fonts[FONT_4];
    if ((game_turn & 1) && font.first && font.first + kCursorRecord < font.end)
        add_menu_draw_sprite(window.left + label_width + 2 + measure_text_width(player_name),
                             window.top + 6, font.first + kCursorRecord);
    return 0;
}

uint8_t draw_side_choice(MenuBox& box) {
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    draw_colour = kHighlightColour;
    const int32_t step = get_glyph_height('A') + 4;
    int32_t middles[2] = {};
    for (uint8_t side = 0; side < 2; ++side) {
        const char* text = game_text(kSideTexts + side);
        const int32_t lines = count_wrapped_lines(text);
        const int32_t top = (box.h - 8) / 3 * (side + 1) - (lines * step - 4) / 2;
        middles[side] = top + (lines * step - 4) / 2;
        draw_flags = player_side == side ? DRAW_ONE_COLOUR | DRAW_TEXT_CENTRE : DRAW_TEXT_CENTRE;
        add_menu_draw_text(0, top, text, 0);
    }
    draw_flags = 0;
    // A press anywhere in the box takes the choice nearer to it: the lines of text alone are a
    // few pixels high, and a press just beside one should not be lost.
    const TextWindow& w = menu_text_window;
    if (left_pressed &&
        is_press_in_box(w.left, w.top, w.right - w.left + 1, w.bottom - w.top + 1)) {
        left_pressed = 0;
        const int32_t y = front_end_press_y() - w.top;
        player_side = std::abs(y - middles[1]) < std::abs(y - middles[0]) ? 1 : 0;
    }
    // The arrow keys move between the two (the name box takes letters only).
    if (take_key(KEY_DOWN)) player_side = 1;
    if (take_key(KEY_UP)) player_side = 0;
    return 0;
}
