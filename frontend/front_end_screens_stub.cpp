// Stand-in until the screens are built: their frames and boxes show nothing, their buttons do
// nothing but leave the start menu, go to the new-game set-up and back, and quit.
#include "frontend/front_end_screens.h"

#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "shell/services/frame_state.h"

uint8_t system_menu_page = 0;
uint8_t system_menu_page_changed = 0;
uint8_t weapon_list_marker = 0;
uint8_t mail_row_marker = 0;
uint16_t world_map_message = 0;
uint8_t mod_selection[2] = {};
uint8_t agent_mod_markers[4] = {};
char modification_text[256] = {};
char link_socket_label[8] = "0000";

void draw_mail_screen() {}
void draw_cybernetics_screen() {}
void draw_equipment_screen() {}
void draw_system_menu() {}
void draw_debrief_frame() {}

uint8_t draw_caption_text(MenuTextBox&) {
    return 1;
}
uint8_t draw_box_caption(MenuTextBox&) {
    return 0;
}
uint8_t draw_briefing_city_view(MenuBox&) {
    return 0;
}
uint8_t draw_briefing_entries(MenuTextBox&) {
    return 0;
}
uint8_t draw_world_map(MenuBox&) {
    return 0;
}
uint8_t draw_city_info(MenuTextBox&) {
    return 0;
}
uint8_t draw_debrief_statistics(MenuBox&) {
    return 0;
}
uint8_t draw_debrief_people(MenuBox&) {
    return 0;
}
uint8_t draw_agent_inventory(MenuBox&) {
    return 0;
}
uint8_t draw_weapon_list(MenuTextBox&) {
    return 0;
}
uint8_t draw_weapon_info(MenuTextBox&) {
    return 0;
}
uint8_t draw_squad_roster(MenuTextBox&) {
    return 0;
}
uint8_t draw_body_mods(MenuBox&) {
    return 0;
}
uint8_t draw_mod_info(MenuTextBox&) {
    return 0;
}
uint8_t draw_side_choice(MenuBox&) {
    return 0;
}
uint8_t edit_player_name(MenuBox&) {
    return 0;
}
uint8_t draw_volume_box(MenuBox&) {
    return 0;
}
uint8_t draw_music_box(MenuBox&) {
    return 0;
}

uint8_t close_message_popup(uint8_t) {
    front_end_screen = popup_return_screen;
    screen_changed = 1;
    return 1;
}
uint8_t show_city_on_map(uint8_t) {
    return 1;
}
uint8_t close_mail_screen(uint8_t) {
    return 1;
}
uint8_t buy_city_info(uint8_t) {
    return 0;
}
uint8_t accept_city(uint8_t) {
    return 0;
}
uint8_t leave_world_map(uint8_t) {
    return 1;
}
uint8_t buy_item(uint8_t) {
    return 0;
}
uint8_t sell_weapon(uint8_t) {
    return 0;
}
uint8_t clear_mod_selection(uint8_t) {
    return 1;
}
uint8_t quit_from_start_menu(uint8_t) {
    front_end_hooks.stop_sample(0, kFrontEndLoopSample);
    quit_game = 1;
    return 1;
}
uint8_t start_new_game_setup(uint8_t) {
    front_end_screen = SCREEN_NEW_GAME;
    text_entry_active = 1;
    reload_background = 1;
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
    return 0;
}
uint8_t back_to_start_menu(uint8_t) {
    reload_background = 1;
    front_end_screen = SCREEN_START_MENU;
    text_entry_active = 0;
    return 1;
}
uint8_t select_system_menu_tab(uint8_t) {
    system_menu_page_changed = 1;
    return 1;
}
uint8_t cycle_panel_style(uint8_t) {
    return 1;
}
uint8_t cycle_pointer_set(uint8_t) {
    return 1;
}
uint8_t toggle_link_flag(uint8_t) {
    return 1;
}
uint8_t step_link_socket(uint8_t) {
    return 1;
}

uint16_t mod_price(int32_t) {
    return 0;
}
bool mod_choice_pending(int32_t) {
    return false;
}
