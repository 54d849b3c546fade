// One front-end frame: the bars and the current screen queue their drawing, the frame is
// replayed over the saved background, then the keys, requests, pop-up and screen changes of
// the frame take effect, and a launch runs at its end.
#include <algorithm>

#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_bars.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_set.h"
#include "gfx/controllers.h"
#include "gfx/fonts.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "gfx/screenshot.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"

uint8_t front_end_state = FRONT_END_FIRST_ENTRY;
uint8_t front_end_screen = SCREEN_NONE;
uint8_t screen_request = REQUEST_NONE;
uint8_t front_end_mode = FRONT_END_MODE_CAMPAIGN;
uint8_t screen_changed = 0;
uint8_t text_entry_active = 0;
uint8_t reload_background = 0;
uint8_t launch_mission = 0;
uint8_t leave_front_end = 0;
uint8_t tab_bar_locked = 0;
uint8_t controller_buttons_captured = 0;
uint8_t popup_request = 0;
uint8_t popup_return_screen = 0;
uint8_t pointer_frame = 0;
uint8_t modem_config_loaded = 0;

NetworkPlayerState network_player_states[kMaxPlayers] = {};
uint8_t host_player = 0;
uint8_t session_player_count = 1;

namespace {

constexpr uint32_t kPointerRecord = 1;
constexpr uint8_t kPointerFrames = 8;

// Whether the front end's screen has been set up since it was last left.
bool screen_ready = false;
bool controller_latch = false;

// The mode, pointer and rasteriser of the front end; also on its first frame, since the
// title picture may have left the right mode set, without the front end's pointer. -h names
// the large mode before any is set (with -q no title sets it), so the screen's own size says
// whether the mode is really there.
void set_up_screen() {
    const bool mode_set = screen_mode == MODE_640_480_8 && screen_width == kFrontEndWidth &&
                          screen_height == kFrontEndHeight;
    if (mode_set && screen_ready) return;
    screen_ready = true;
    close_mouse();
    if (!mode_set) {
        high_resolution_mission = 0;
        if (back_buffer && screen_width > 0)
            std::fill_n(back_buffer, static_cast<size_t>(screen_width) * screen_height, 0);
        set_screen_mode(MODE_640_480_8, kFrontEndWidth, kFrontEndHeight, palette);
        load_world_map_background();
    }
    init_mouse(front_end_sprite(FRONT_POINTER_BANK, kPointerRecord), 1, 1);
    aim_rasteriser_at_front_end();
    set_menu_text_window(0, 0, kFrontEndWidth, kFrontEndHeight);
}

// A held controller button clicks once, like a pressed left button.
void take_controller_click() {
    if (!controller_button_held() || controller_buttons_captured) {
        controller_latch = false;
        return;
    }
    if (controller_latch) return;
    controller_latch = true;
    left_pressed = 1;
    pointer_press_x = pointer_x;
    pointer_press_y = pointer_y;
}

void run_screen_frame() {
    switch (front_end_screen) {
        case SCREEN_MAIL:
            draw_mail_screen();
            break;
        case SCREEN_WORLD_MAP:
            draw_world_map_chain();
            break;
        case SCREEN_CYBERNETICS:
            draw_cybernetics_screen();
            break;
        case SCREEN_EQUIPMENT:
            draw_equipment_screen();
            break;
        case SCREEN_START_MENU:
            draw_start_menu();
            break;
        case SCREEN_SYSTEM_MENU:
            draw_system_menu();
            break;
        case SCREEN_DEBRIEF:
        case SCREEN_NETWORK_DEBRIEF:
            draw_debrief_frame();
            break;
        case SCREEN_NEW_GAME:
            draw_new_game_setup();
            break;
        case SCREEN_POPUP:
            show_message_popup();
            break;
        default:
            break;
    }
}

// A program that played its network game past the menus has nothing more to offer once the
// game is debriefed: the player's first click, Return or Esc on the debrief ends it.
void end_after_network_debrief() {
    if (!skip_menus || front_end_screen != SCREEN_NETWORK_DEBRIEF) return;
    const bool pressed = left_pressed || take_key(KEY_ESC) || take_key(KEY_ENTER);
    if (!pressed) return;
    left_pressed = 0;
    quit_game = 1;
}

void take_function_keys() {
    if (front_end_screen == SCREEN_START_MENU || front_end_screen == SCREEN_NEW_GAME ||
        tab_bar_locked || front_end_screen == SCREEN_POPUP)
        return;
    if (take_key(KEY_F1)) screen_request = REQUEST_SYSTEM_MENU;
    if (take_key(KEY_F2)) screen_request = REQUEST_WORLD_MAP;
    if (take_key(KEY_F3)) screen_request = REQUEST_CYBERNETICS;
    if (take_key(KEY_F4)) screen_request = REQUEST_EQUIPMENT;
    if (research_enabled && take_key(KEY_F5)) screen_request = REQUEST_RESEARCH;
    if (mission_stats_slot != 0 && take_key(KEY_F6)) screen_request = REQUEST_MESSAGE;
}

void open_popup() {
    popup_return_screen = front_end_screen;
    front_end_screen = SCREEN_POPUP;
    widgets.popup_box.state = kWidgetRestart;
    widgets.popup_button.state |= kWidgetRestart;
    screen_changed = 1;
    text_entry_active = 0;
    popup_request = 0;
}

void change_screen() {
    screen_changed = 0;
    if (settings_changed) {
        front_end_hooks.save_player_options();
        settings_changed = 0;
    }
    reload_background = 1;
    picked_weapon = kNothing;
    if (front_end_screen == SCREEN_WORLD_MAP) {
        mission_stats_slot = static_cast<int16_t>(world_map_message);
        update_city_flags(0);
    } else if (front_end_screen == SCREEN_MAIL) {
        update_city_flags(static_cast<uint8_t>(mission_stats_slot));
    }
    reset_widget_start_states();
    if (front_end_screen == SCREEN_CYBERNETICS) widgets.price_box.state |= kWidgetNeverSave;
    if (!skip_opening_animations && front_end_screen != SCREEN_BARS_ONLY)
        play_front_end_sample(kScreenChangeSample, kSamplePlayRestart);
}

void animate_pointer() {
    if (!(game_turn & 1)) return;
    pointer_frame = static_cast<uint8_t>((pointer_frame + 1) % kPointerFrames);
    set_pointer_sprite(front_end_sprite(FRONT_POINTER_BANK, pointer_frame + 1u));
}

void take_screenshot() {
    if (!take_key(KEY_F12) || !back_buffer) return;
    save_screenshot("vntgm", back_buffer, palette, 0);
}

}  // namespace

bool shortcut_applies(uint16_t first_widget_state, bool clear_space) {
    const bool skip = skip_opening_animations && (first_widget_state & kWidgetRestart);
    const bool space = key_table[KEY_SPACE] && !text_entry_active;
    if (!skip && !space) return false;
    if (clear_space) key_table[KEY_SPACE] = 0;
    return true;
}

void reset_front_end() {
    front_end_state = FRONT_END_FIRST_ENTRY;
    front_end_screen = SCREEN_NONE;
    screen_request = REQUEST_NONE;
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
    screen_changed = text_entry_active = reload_background = 0;
    launch_mission = leave_front_end = tab_bar_locked = 0;
    controller_buttons_captured = popup_request = popup_return_screen = 0;
    pointer_frame = modem_config_loaded = 0;
    screen_ready = controller_latch = false;
    clear_menu_draw_list();
    reset_bars();
}

void run_front_end() {
    if (front_end_state == FRONT_END_FIRST_ENTRY) {
        perform_first_entry();
        // A network game started past the menus reaches the front end only at its end: its
        // stations are debriefed like those of a game begun on the link set-up.
        if (network_game && skip_menus && front_end_state == FRONT_END_RUNNING)
            return_from_mission();
    } else if (front_end_state == FRONT_END_RETURNING)
        return_from_mission();
    if (display_state != DISPLAY_STATE_FRONT_END) return;
    set_up_screen();
    reset_text_pool();
    take_controller_click();
    const bool left_was_pending = left_pressed, right_was_pending = right_pressed;
    draw_status_bar();
    if (front_end_screen != SCREEN_START_MENU && front_end_screen != SCREEN_NEW_GAME &&
        !tab_bar_locked)
        draw_tab_bar();
    if ((front_end_screen == SCREEN_DEBRIEF || front_end_screen == SCREEN_NETWORK_DEBRIEF) &&
        screen_request == REQUEST_MESSAGE)
        open_message_from_debrief();
    serve_network_link();
    run_screen_frame();
    end_after_network_debrief();
    if (front_end_mode == FRONT_END_MODE_NETWORK_START) start_network_game();
    // A press is offered to the screens for one whole frame.
    if (left_was_pending && left_pressed) left_pressed = 0;
    if (right_was_pending && right_pressed) right_pressed = 0;
    restore_background();
    flush_menu_draw_list();
    take_function_keys();
    apply_screen_request();
    if (popup_request) open_popup();
    if (screen_changed && !text_entry_active) change_screen();
    animate_pointer();
    take_screenshot();
    if (launch_mission || leave_front_end) {
        run_launch_sequence();
        screen_ready = false;
    } else if (reload_background) {
        load_world_map_background();
        reload_background = 0;
    }
    if (quit_game) {
        wait_for_sample_end(kClickSample);
        front_end_hooks.stop_sample(0, kFrontEndLoopSample);
    }
}
