// Stand-in until the link set-up of the system menu is built on the network transport: its
// buttons do nothing, and the screen state it shares with the controller.
#include "frontend/front_end_screens.h"

#include "frontend/front_end.h"

uint8_t weapon_list_marker = 0;
uint8_t mail_row_marker = 0;
uint8_t mod_selection[2] = {};
uint8_t agent_mod_markers[4] = {};
char modification_text[256] = {};
char link_socket_label[8] = "0000";

uint8_t toggle_link_flag(uint8_t) {
    return 1;
}
uint8_t step_link_socket(uint8_t) {
    return 1;
}
