// What the controller and the widget set call of the screens: each screen's frame, the
// content functions of its boxes, the click functions of its buttons, and the screen state
// the controller sets when it enters a screen.
#pragma once

#include <cstddef>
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
// The options page, drawn in the page box once it is open.
uint8_t draw_options_panel(MenuBox& box);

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
uint8_t cycle_baud_rate(uint8_t right);
uint8_t host_link_session(uint8_t right);
uint8_t join_link_session(uint8_t right);
uint8_t begin_network_game(uint8_t right);
uint8_t leave_link_session(uint8_t right);

// A box's content has drawn its fixed part and frozen it into the background; a screen
// change clears it with the rest of the box's state.
inline constexpr uint16_t kContentFixed = 0x8000;

// The new-game set-up. A name that begins with the developer code turns on the developer
// keys; the code is a setting, this its default.
inline constexpr size_t kDeveloperCodeBytes = 9;
extern char developer_code[kDeveloperCodeBytes];
// The first letter of every word upper case, every other letter lower case.
void capitalise_player_name(char* name);

// Every widget given appears at once (the shortcut of a screen).
template <typename... Widgets>
void finish_widgets(Widgets&... w) {
    ((w.state |= kWidgetFinish), ...);
}

// The briefing's city view: whether its image and entries are loaded, the entry whose film
// plays, and how fast the view turns (-256 .. 256).
struct BriefingView {
    bool loaded = false;
    bool animation_playing = false;
    uint8_t animation_entry = 255;
    int32_t turn_speed = 0;
};
extern BriefingView briefing_view;
// The world map was reached through the briefing's accept button; its back button returns.
extern uint8_t came_from_briefing;

// The world map's drawing: the phase of its opening (0 beams converge on the outlines' ends,
// 1 the outlines grow, 2 and 3 the inner lines, 4 the cities), whether it was shown at once,
// the outlines' ends taken when it opened, and whether the cross-hair reached the picked city.
struct MapPoint {
    int32_t x, y;
};
struct WorldMapView {
    uint8_t phase = 0;
    bool all_at_once = false;
    MapPoint first[6] = {}, last[6] = {};
    uint8_t cursor_arrived = 0;
};
extern WorldMapView world_map_view;

// The network debrief's scores, by player and by team number, and the line of lost.txt the
// debrief shows with a count of changes.
extern int16_t player_scores[8];
extern int16_t team_scores[8];
inline constexpr size_t kLostLineBytes = 128;
extern char lost_line[kLostLineBytes];
// Line n of the lost.txt text (`length` bytes) into lost_line, cut at its line end and to the
// room; a text of fewer lines leaves lost_line as it was.
void take_lost_line(const char* text, size_t length, int32_t n);

// The equipment screens. The info box shows the item's description (else its film); the
// agent a dragged weapon came from.
extern uint8_t show_item_text;
extern uint8_t pick_source;
// The info box's lower area shows the item's description in place of its film: typed again
// from its start.
void show_item_description(MenuTextBox& box, const char* text);
// Opens the film of an item of the equipment screens (weapon 0..31, or 32 + the modification)
// for the info box.
void open_item_film(int32_t item);
// Whether that film has shown a frame since it was opened: its page then holds its picture.
extern bool item_film_shown;
// The lower area of an info box: the selected item's film, or its description. A film that
// has ended stays on its last frame.
void draw_item_film_or_text(MenuTextBox& box, bool item_selected);
// The agent pods' hover (2) and pressed (4) bits, and whether each screen's pods (equipment,
// cybernetics) have opened.
extern uint8_t pod_input[4];
extern bool pods_opened[2];
// The pods of both screens; only the equipment screen's take a dragged weapon.
void draw_agent_pods(bool take_drops);
// A dragged weapon dropped on an agent: false when the agent cannot take it.
bool drop_weapon(uint8_t weapon, int target);
// The weapon list's length: the weapons on offer that are listed at all.
void count_listed_weapons();
// The pips of a stack of weapons in an inventory slot at (x, y).
void draw_stack_pips(int32_t x, int32_t y, int32_t stack);
// A purchase in a network game that marks them tells the other stations (state 15 a weapon,
// 14 a modification) and moves the game turn on.
void mark_network_purchase(uint8_t state);
// The cybernetics screen's purchase of the selected modification.
uint8_t buy_selected_mod();
// The body picture of the cybernetics screen, from four parts: 0 the body (the base
// category), 1 the third category, 2 the arms (the second), 3 the legs (the first).
inline constexpr int kBodyParts = 4;
// The levels of the selected agent's parts (with all four selected, the least of the four,
// at most 3), in the order of the parts.
extern uint8_t mod_part_levels[kBodyParts];
void get_mod_part_levels(uint8_t out[kBodyParts]);
// Each part's state: its in- or out-animation playing, shown, or to be changed.
inline constexpr uint8_t kPartInAnimation = 0x01;
inline constexpr uint8_t kPartOutAnimation = 0x02;
inline constexpr uint8_t kPartShown = 0x04;
inline constexpr uint8_t kPartMustChange = 0x08;
// The animation of the whole figure while it stands complete.
inline constexpr uint8_t kIdleAnimation = 4;
// The body box's state bit: the still picture has been drawn.
inline constexpr uint16_t kBodyStillShown = 0x4000;
struct BodyPicture {
    uint8_t shown_levels[kBodyParts];     // the levels the picture shows
    uint8_t previous_levels[kBodyParts];  // mod_part_levels when last compared
    uint8_t flags[kBodyParts];
    uint8_t anim_part;  // the part whose animation started last, or the idle animation
    uint8_t prev_part;  // anim_part at the start of the frame
    uint8_t idle_frames;
    bool idle_sound;  // the sound before the idle animation is playing
};
extern BodyPicture body_picture;
// Every part whose level differs from the last comparison is to be changed.
void mark_changed_body_parts();
// The body box's first draw: the levels taken afresh, every part's state cleared.
void reset_body_picture();
// Once a frame while an agent is selected: the running animation's next frame, the next
// animation, or the still picture when Space is down or the openings are skipped.
void update_body_picture();
void start_next_body_animation();
// Draw-list callbacks: the side's background behind the figure, the still parts at their
// levels (both into the saved background too), and the animation's frame.
void draw_body_background();
void draw_body_stills();
void blit_body_frame();
// The modifications the list shows for the selection.
uint16_t count_listed_mods();

// Screen state the controller reads and sets.
inline constexpr uint8_t kNetworkPage = 3;
extern uint8_t system_menu_page;          // the system menu's page
extern uint8_t system_menu_page_changed;  // enter the page at the next frame
// The system menu changed a setting; the settings file is written when the screen changes.
extern uint8_t settings_changed;
void draw_system_menu_frame();
extern uint8_t weapon_list_marker;    // the equipment screen's list marker
extern uint8_t mail_row_marker;       // the mail list's row marker
extern uint16_t world_map_message;    // the message the world map was reached from
extern uint8_t mod_selection[2];      // the cybernetics screen's selection bytes
extern uint8_t agent_mod_markers[4];  // 8 when an agent has a mod choice pending
extern char modification_text[256];   // the caption of the selected modification
extern char link_socket_label[8];     // the socket button's label

// The link set-up: the link asked for and whether it is open, the serial rate, the sessions
// heard and the one chosen, and the session entered.
struct TransportConfig;
struct SessionInfo;
extern TransportConfig link_config;
extern uint8_t link_open;
extern int32_t baud_rate;  // always one of the eight rates offered
extern char baud_rate_label[8];
enum LinkSession : uint8_t { LINK_NO_SESSION = 0, LINK_HOSTING = 1, LINK_JOINED = 2 };
struct LinkSetUp;
extern LinkSetUp link_setup;
// The system menu's link set-up page and network page, drawn once their title is open, and
// their widgets restarted or finished with the page.
void draw_link_setup_page();
void draw_network_page();
// Every front-end frame, whatever the screen, while a link is open: a station without a display
// keeps its clock to the network's, a host serves its session (its stations hear it is there,
// and those that ask join), and a station that joined one hears its host, so that its network
// page lists the players as the host has them; once out of the session it is back on the link
// set-up, told that its host left, or that it timed out when the host dropped it.
void serve_network_link();
void restart_link_setup_widgets();
// Back from a network game: the station has left its session; its link closes and the link
// set-up starts again with no session, ready to host or join the next game.
void reset_link_setup();
// Why a station that joined a session is out of it before its game.
enum class SessionOut { kGivenUp, kHostLeft, kDropped };
// A game begun on the network page that could not start, or a joined station out of its
// session: the station leaves the session, keeps its link and is back on the link set-up,
// told that the host left, or that it timed out when the host dropped it (a wait its player
// gave up is not told).
void network_start_failed(SessionOut why);
void finish_link_setup_widgets();
// The price column of the modification table for entry n (0 holds no mod), and whether an
// agent has a modification choice pending.
uint16_t mod_price(int32_t entry);
bool mod_choice_pending(int32_t agent);
