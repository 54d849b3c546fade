// What the controller and the widget set call of the screens: each screen's frame, the
// content functions of its boxes, the click functions of its buttons, and the screen state
// the controller sets when it enters a screen.
#pragma once

#include <cstdint>

#include "frontend/widget_types.h"

// Frames of screens 1, 4, 5, 7, 9 and 11.
void draw_mail_screen();
void draw_cybernetics_screen();
void draw_equipment_screen();
void draw_system_menu();
void draw_debrief_frame();

// Content functions.
uint8_t draw_caption_text(MenuTextBox& box);
uint8_t draw_box_caption(MenuTextBox& box);
uint8_t draw_briefing_city_view(MenuBox& box);
uint8_t draw_briefing_entries(MenuTextBox& box);
uint8_t draw_world_map(MenuBox& box);
uint8_t draw_city_info(MenuTextBox& box);
uint8_t draw_debrief_statistics(MenuBox& box);
uint8_t draw_debrief_people(MenuBox& box);
uint8_t draw_agent_inventory(MenuBox& box);
uint8_t draw_weapon_list(MenuTextBox& box);
uint8_t draw_weapon_info(MenuTextBox& box);
uint8_t draw_squad_roster(MenuTextBox& box);
uint8_t draw_body_mods(MenuBox& box);
uint8_t draw_mod_info(MenuTextBox& box);
uint8_t draw_side_choice(MenuBox& box);
uint8_t edit_player_name(MenuBox& box);
uint8_t draw_volume_box(MenuBox& box);
uint8_t draw_music_box(MenuBox& box);

// Click functions (argument: 1 for a right click).
uint8_t close_message_popup(uint8_t right);
uint8_t show_city_on_map(uint8_t right);
uint8_t close_mail_screen(uint8_t right);
uint8_t buy_city_info(uint8_t right);
uint8_t accept_city(uint8_t right);
uint8_t leave_world_map(uint8_t right);
uint8_t buy_item(uint8_t right);
uint8_t sell_weapon(uint8_t right);
uint8_t clear_mod_selection(uint8_t right);
uint8_t quit_from_start_menu(uint8_t right);
uint8_t start_new_game_setup(uint8_t right);
uint8_t leave_front_end_button(uint8_t right);
uint8_t do_nothing_button(uint8_t right);
uint8_t start_new_game(uint8_t right);
uint8_t back_to_start_menu(uint8_t right);
uint8_t select_system_menu_tab(uint8_t right);
uint8_t cycle_panel_style(uint8_t right);
uint8_t cycle_pointer_set(uint8_t right);
uint8_t toggle_link_flag(uint8_t right);
uint8_t step_link_socket(uint8_t right);

// Screen state the controller reads and sets.
extern uint8_t system_menu_page;          // the system menu's page
extern uint8_t system_menu_page_changed;  // enter the page at the next frame
extern uint8_t weapon_list_marker;        // the equipment screen's list marker
extern uint8_t mail_row_marker;           // the mail list's row marker
extern uint16_t world_map_message;        // the message the world map was reached from
extern uint8_t mod_selection[2];          // the cybernetics screen's selection bytes
extern uint8_t agent_mod_markers[4];      // 8 when an agent has a mod choice pending
extern char modification_text[256];       // the caption of the selected modification
extern char link_socket_label[8];         // the socket button's label
// The price column of the modification table for entry n (0 holds no mod), and whether an
// agent has a modification choice pending.
uint16_t mod_price(int32_t entry);
bool mod_choice_pending(int32_t agent);
