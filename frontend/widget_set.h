// Every widget of the front end, built once at its first entry: the layout of the screens
// with each widget's rectangle, text, font and functions, and the start states a screen
// change gives them.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/widget_types.h"

struct FrontEndWidgets {
    // On several screens.
    MenuTextBox title_box;
    MenuTextBox launch_box;
    MenuBox popup_box;
    MenuButton popup_button;
    // Mail and briefing.
    MenuBox city_view_box;
    MenuTextBox entries_box;
    MenuTextBox message_box;
    MenuButton show_on_map_button;
    MenuButton mail_back_button;
    MenuButton briefing_buy_button;
    MenuInfoBox briefing_price_box;
    // World map.
    MenuBox world_map_box;
    MenuTextBox city_info_box;
    MenuButton accept_button;
    MenuButton map_back_button;
    // Debrief.
    MenuBox statistics_box;
    MenuBox people_box;
    // Equipment and cybernetics.
    MenuTextBox inventory_caption;
    MenuTextBox info_caption;
    MenuBox inventory_box;
    MenuTextBox weapon_list_box;
    MenuTextBox equipment_info_box;
    MenuButton buy_button;
    MenuButton cybernetics_back_button;
    MenuInfoBox price_box;
    MenuButton all_agents_button;
    MenuTextBox roster_box;
    MenuBox body_box;
    MenuTextBox cybernetics_info_box;
    std::array<AgentPod, 4> agent_pods;
    AgentPod squad_frame;
    // Start menu and new-game set-up.
    MenuButton quit_button;
    MenuButton new_game_button;
    MenuButton leave_button;
    MenuButton spare_button;
    MenuBox side_box;
    MenuBox name_box;
    MenuButton start_button;
    MenuButton setup_back_button;
    // System menu.
    MenuTextBox left_title;
    MenuTextBox right_title;
    MenuBox page_box;
    MenuTextBox page_text_box;
    std::array<MenuButton, 6> tabs;
    MenuBox menu_side_box;
    std::array<MenuBox, 3> volume_boxes;
    MenuBox music_box;
    std::array<MenuButton, 7> music_buttons;
    std::array<MenuButton, 14> option_buttons;  // row r: 2r (value 0) and 2r + 1
    MenuButton panel_style_button;
    MenuButton pointer_set_button;
    std::array<MenuBox, 8> link_boxes;
    std::array<MenuButton, 2> link_buttons;
    MenuButton text498_button;
    MenuButton link_flag_button;
    MenuButton socket_button;
    std::array<MenuButton, 3> link_answer_buttons;
    std::array<MenuButton, 3> network_page_buttons;
    std::array<MenuButton, 3> campaign_buttons;
};

extern FrontEndWidgets widgets;

// Builds every widget; also sets game_flags bits 0 and 1 and clears bit 10.
void create_front_end_widgets();
// Places the four agent pods and the squad frame of the equipment screens.
void layout_agent_pods();
// The start state of every widget, as a screen change gives it.
void reset_widget_start_states();

// The labels of the two cycling option buttons, from the current options.
const char* panel_style_label();
const char* pointer_set_label();
void refresh_option_button_labels();

// Content functions and clicks of the widgets that have nothing of their own to do.
uint8_t empty_box_content(MenuBox& box);
uint8_t empty_text_box_content(MenuTextBox& box);
uint8_t click_answers_yes(uint8_t right);
uint8_t click_answers_no(uint8_t right);
