// The menu screens between missions, one frame at a time: the controller's life cycle (first
// entry, return from a mission, launch), the order of work in a frame, and the mapping from
// screen requests to screens.
#pragma once

#include <cstdint>

enum FrontEndState : uint8_t {
    FRONT_END_FIRST_ENTRY = 0,
    FRONT_END_RUNNING = 1,
    FRONT_END_RETURNING = 2,
};

enum FrontEndScreen : uint8_t {
    SCREEN_NONE = 0,
    SCREEN_MAIL = 1,
    SCREEN_EMPTY = 2,
    SCREEN_WORLD_MAP = 3,
    SCREEN_CYBERNETICS = 4,
    SCREEN_EQUIPMENT = 5,
    SCREEN_START_MENU = 6,
    SCREEN_SYSTEM_MENU = 7,
    SCREEN_RESEARCH = 8,
    SCREEN_DEBRIEF = 9,
    SCREEN_NEW_GAME = 10,
    SCREEN_NETWORK_DEBRIEF = 11,
    SCREEN_POPUP = 12,
    SCREEN_BARS_ONLY = 99,
};

enum FrontEndMode : uint8_t {
    FRONT_END_MODE_NETWORK = 5,
    FRONT_END_MODE_CAMPAIGN = 6,
    FRONT_END_MODE_NETWORK_START = 8,
};

// Screen requests 1 to 7 (0 none): set by the F keys, the tabs and the screens' buttons.
enum ScreenRequest : uint8_t {
    REQUEST_NONE = 0,
    REQUEST_SYSTEM_MENU = 1,
    REQUEST_EMPTY = 2,
    REQUEST_WORLD_MAP = 3,
    REQUEST_CYBERNETICS = 4,
    REQUEST_EQUIPMENT = 5,
    REQUEST_RESEARCH = 6,
    REQUEST_MESSAGE = 7,
};

extern uint8_t front_end_state;
extern uint8_t front_end_screen;
extern uint8_t screen_request;
extern uint8_t front_end_mode;
extern uint8_t screen_changed;
extern uint8_t text_entry_active;
extern uint8_t reload_background;
extern uint8_t launch_mission;
extern uint8_t leave_front_end;
extern uint8_t tab_bar_locked;
extern uint8_t controller_buttons_captured;
extern uint8_t popup_request;
extern uint8_t popup_return_screen;
extern uint8_t pointer_frame;
extern uint8_t modem_config_loaded;

// The front end's background loop, played while it is shown.
inline constexpr uint16_t kFrontEndLoopSample = 122;
// Colours the screens share: a highlighted entry, a list's entries, the middle bars.
inline constexpr uint8_t kHighlightColour = 87, kListColour = 247;
inline constexpr uint8_t kMiddleBarColours[8] = {111, 65, 105, 162, 236, 253, 254, 87};

// The whole front-end frame; the frame loop calls it while display_state is 55.
void run_front_end();

// Puts the controller back to its state before the first front-end frame.
void reset_front_end();

// Parts of the frame, in the order run_front_end runs them.
void perform_first_entry();
void return_from_mission();
void apply_screen_request();
void run_launch_sequence();
// The frames the controller runs itself: the world map's chain of three boxes, the start
// menu's two buttons and the new-game set-up's four widgets.
void draw_world_map_chain();
void draw_start_menu();
void draw_new_game_setup();
// The network start: the launch happens at the end of this frame.
void start_network_game();
// Screen 1 with a message loaded, as the debrief's request 7 asks.
void open_message_from_debrief();
// Loads the message `mission_stats_slot` selects into the message box (0 loads nothing).
void open_selected_message();
// The shortcut rule of a screen: when (the animations are skipped and the first widget is
// about to restart) or (Space is down and no text is typed), the screen's widgets finish.
bool shortcut_applies(uint16_t first_widget_state, bool clear_space);
// Waits (showing frames) until a front-end sample has stopped, for at most a few seconds.
void wait_for_sample_end(uint16_t sample);
// What the transport's waits call while the front end is shown: the frame is shown again, and
// -7 (abort) is answered while Escape is held, else 0.
int32_t front_end_link_idle();
// The calendar time in seconds, the launch's random seed.
uint32_t calendar_seconds();
