// Stand-in until the screens are built: the frames and boxes of the screens not yet built show
// nothing and their buttons do nothing.
#include "frontend/front_end_screens.h"

#include "frontend/front_end.h"

uint8_t weapon_list_marker = 0;
uint8_t mail_row_marker = 0;
uint8_t mod_selection[2] = {};
uint8_t agent_mod_markers[4] = {};
char modification_text[256] = {};
char link_socket_label[8] = "0000";

void draw_cybernetics_screen() {}

uint8_t draw_squad_roster(MenuTextBox&) {
    return 0;
}
uint8_t draw_body_mods(MenuBox&) {
    return 0;
}
uint8_t draw_mod_info(MenuTextBox&) {
    return 0;
}

uint8_t clear_mod_selection(uint8_t) {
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
uint8_t buy_selected_mod() {
    return 0;
}
