// The link set-up of the system menu, the way into a network game: the kinds of link this
// machine offers, the socket (or, on a serial port, the rate) of the link, the sessions heard
// on it, hosting one or joining one; then the network page with the session's players, where
// every station begins the game and the launch's exchange brings them together.
#include <cstdio>
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/network_setup.h"
#include "frontend/widget_set.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/game_clock.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"

TransportConfig link_config = {0, kNetworkGameId, 0, 0, 0};
uint8_t link_open = 0;
char link_socket_label[8] = "0000";
int32_t baud_rate = 19200;
char baud_rate_label[8] = "19200";
LinkSetUp link_setup;
// The players' teams, looks and weapon counts of a network game: these pages choose none of
// them, so every game begun here plays them as they start.
uint8_t player_teams[kMaxPlayers] = {};
uint8_t player_agent_looks[kMaxPlayers] = {};
uint8_t network_weapon_counts[kMaxPlayers][kAgentSlots][kStackableWeapons] = {};

namespace {

constexpr uint16_t kLargestSocketOffset = 2746;
constexpr int32_t kBaudRates[8] = {9600, 14400, 19200, 28800, 38400, 57600, 76800, 115200};
constexpr int32_t kLinkFailedText = 568, kRateText = 499;
constexpr uint8_t kNetworkClass = 2, kPointToPointClass = 1;
// The kinds of link by their usual names, which no language changes.
constexpr const char* kTransportNames[kTransportKinds] = {"",     "IPX",  "COM1",    "COM2",
                                                          "COM3", "COM4", "PARALLEL"};
// Sessions are listed again every this many frames while none is entered.
constexpr int kListingInterval = 20;
// A listing hears only the advertisements sent since the one before, and a host advertises
// about once a second: a session stays on the list until it has not been heard for this long
// (a few of its adverts lost), or the list would flicker and a press could find it gone. One
// heard no longer, locked or ended, leaves the list then, whatever the page showed meanwhile.
constexpr uint32_t kSessionKeptTicks = 300;

void forget_players() {
    for (auto& name : player_names) name[0] = 0;
}

constexpr int32_t kSessionLocked = 2;
char lock_mark[2] = "";

void show_session_lock() {
    const bool locked =
        link_setup.in_session == LINK_HOSTING && front_end_hooks.session_state() == kSessionLocked;
    std::snprintf(lock_mark, sizeof lock_mark, "%s", locked ? "X" : "");
    widgets.link_flag_button.text = lock_mark;
}

void close_link() {
    if (!link_open) return;
    front_end_hooks.close_transport();
    link_open = 0;
    link_setup.in_session = LINK_NO_SESSION;
    link_setup.session_count = 0;
    link_setup.chosen_session = kNothing;
    show_session_lock();
}

// A link that does not open leaves the set-up on the first serial port, with its rate.
void link_failed() {
    std::snprintf(popup_text, sizeof popup_text, "%s", game_text(kLinkFailedText));
    link_config.kind = TRANSPORT_COM1;
    widgets.socket_button.text = baud_rate_label;
    widgets.socket_button.click = cycle_baud_rate;
    widgets.text498_button.text = game_text(kRateText);
    popup_request = 1;
}

void open_link() {
    if (front_end_hooks.open_transport(&link_config) == 1)
        link_open = 1;
    else
        link_failed();
}

void choose_transport(uint16_t kind) {
    close_link();
    link_config.kind = kind;
    link_config.link_class =
        kind == TRANSPORT_IPX || kind == TRANSPORT_PARALLEL ? kNetworkClass : kPointToPointClass;
    open_link();
}

void enter_network_page() {
    system_menu_page = kNetworkPage;
    system_menu_page_changed = 1;
}

// One line a choice from the text window's top; a press on a line answers its index.
int pressed_line(int32_t y, int32_t step, int lines) {
    const TextWindow& window = menu_text_window;
    for (int i = 0; i < lines; ++i)
        if (left_pressed && is_press_in_box(window.left, window.top + y + i * step,
                                            window.right - window.left + 1, step)) {
            left_pressed = 0;
            return i;
        }
    return -1;
}

void draw_line(int32_t y, const char* text, bool chosen) {
    draw_flags = chosen ? DRAW_ONE_COLOUR : 0;
    draw_colour = chosen ? kHighlightColour : kListColour;
    add_menu_draw_text(0, y, copy_to_text_pool(text), 0);
    draw_flags = 0;
}

void draw_transport_list(const MenuBox& box) {
    use_font(FONT_3);
    set_menu_text_window(box.x + 6, box.y + 6, box.w - 12, 104);
    const int32_t step = get_glyph_height('A') + 4;
    const uint32_t offered = front_end_hooks.offered_transports();
    uint16_t kinds[kTransportKinds];
    int n = 0;
    for (uint16_t kind = TRANSPORT_IPX; kind < kTransportKinds; ++kind)
        if ((offered >> kind) & 1u) kinds[n++] = kind;
    const int pressed = pressed_line(0, step, n);
    if (pressed >= 0) {
        play_front_end_sample(kClickSample, kSamplePlayOnce);
        choose_transport(kinds[pressed]);
    }
    for (int i = 0; i < n; ++i)
        draw_line(i * step, kTransportNames[kinds[i]], link_open && link_config.kind == kinds[i]);
}

bool same_session(const SessionInfo& a, const SessionInfo& b) {
    return std::memcmp(a.host_node, b.host_node, sizeof a.host_node) == 0 &&
           std::memcmp(a.host_network, b.host_network, sizeof a.host_network) == 0 &&
           std::strncmp(a.name, b.name, kSessionNameBytes) == 0;
}

void forget_session(int32_t i) {
    LinkSetUp& s = link_setup;
    for (int32_t k = i; k + 1 < s.session_count; ++k) {
        s.sessions[k] = s.sessions[k + 1];
        s.heard_at[k] = s.heard_at[k + 1];
    }
    --s.session_count;
    if (s.chosen_session == i)
        s.chosen_session = kNothing;
    else if (s.chosen_session != kNothing && s.chosen_session > i)
        --s.chosen_session;
}

// A session heard again takes its new record in its place on the list; a new one goes last.
void keep_session(const SessionInfo& heard) {
    LinkSetUp& s = link_setup;
    int32_t at = 0;
    while (at < s.session_count && !same_session(s.sessions[at], heard)) ++at;
    if (at == kMaxPlayers) return;
    if (at == s.session_count) ++s.session_count;
    s.sessions[at] = heard;
    s.heard_at[at] = get_ticks();
}

void list_sessions_heard() {
    SessionInfo heard[kMaxPlayers] = {};
    int32_t count = front_end_hooks.list_sessions(heard, kMaxPlayers);
    if (count < 0 || count > kMaxPlayers) count = 0;
    for (int32_t k = 0; k < count; ++k) keep_session(heard[k]);
}

void forget_sessions_unheard() {
    LinkSetUp& s = link_setup;
    for (int32_t k = s.session_count - 1; k >= 0; --k)
        if (get_ticks() - s.heard_at[k] > kSessionKeptTicks) forget_session(k);
}

// When the list was last drawn. A page drawn again after a while (another screen, a pop-up
// over it) lists at once: what came meanwhile keeps the sessions still there, chosen or not,
// before those unheard leave.
uint32_t list_drawn_at = 0;
constexpr uint32_t kBackAfterTicks = 100;

bool listing_due(LinkSetUp& s) {
    const bool back_after_a_while = get_ticks() - list_drawn_at > kBackAfterTicks;
    list_drawn_at = get_ticks();
    return s.list_timer++ % kListingInterval == 0 || back_after_a_while;
}

void draw_session_list(const MenuBox& box) {
    LinkSetUp& s = link_setup;
    if (link_open && s.in_session == LINK_NO_SESSION && listing_due(s)) list_sessions_heard();
    forget_sessions_unheard();
    use_font(FONT_3);
    set_menu_text_window(box.x + 6, box.y + 6, box.w - 12, box.h - 12);
    const int32_t step = get_glyph_height('A') + 4;
    const int pressed = pressed_line(0, step, s.session_count);
    if (pressed >= 0) {
        s.chosen_session = static_cast<uint8_t>(pressed);
        play_front_end_sample(kClickSample, kSamplePlayOnce);
    }
    for (int i = 0; i < s.session_count; ++i) {
        SessionInfo& info = s.sessions[i];
        info.name[kSessionNameBytes - 1] = 0;
        char line[48];
        std::snprintf(line, sizeof line, "%s %d/%d", info.name, info.player_count, kMaxPlayers);
        draw_line(i * step, line, i == s.chosen_session);
    }
}

// The players of the session entered, by their names.
void draw_session_players(const MenuBox& box) {
    use_font(FONT_3);
    set_menu_text_window(box.x + 6, box.y + 6, box.w - 12, box.h - 12);
    const int32_t step = get_glyph_height('A') + 4;
    int32_t y = 0;
    for (uint8_t p = 0; p < kMaxPlayers; ++p) {
        char name[kPlayerNameBytes + 1] = {};
        if (front_end_hooks.session_player_name(name, p) != 1) continue;
        name[kPlayerNameBytes] = 0;
        draw_line(y, name, p == front_end_hooks.own_player_number());
        y += step;
    }
}

SessionInfo own_session() {
    SessionInfo info{};
    info.game_id = link_config.game_id;
    std::memcpy(info.name, player_name, kSessionNameBytes - 1);
    info.name[kSessionNameBytes - 1] = 0;
    info.most_players = kMaxPlayers;
    return info;
}

// A station that joined a session and is out of it, its host gone or itself dropped, is back
// on the link set-up, wherever its player was, and told why.
void leave_lost_session(int32_t heard) {
    host_player = front_end_hooks.host_player_number();
    take_session_player_names();
    network_start_failed(heard == kDroppedFromSession ? SessionOut::kDropped
                                                      : SessionOut::kHostLeft);
    if (front_end_screen != SCREEN_SYSTEM_MENU) screen_request = REQUEST_SYSTEM_MENU;
}

// The pop-up tells the player why the station is out of its session; the console, where the
// log of a station keeps it, is told too, as of the game's own messages.
void tell_why_out() {
    std::printf("%s\n", popup_text);
    std::fflush(stdout);
    popup_request = 1;
}

}  // namespace

void serve_network_link() {
    if (!link_open) return;
    front_end_hooks.keep_link_time();
    if (link_setup.in_session == LINK_HOSTING) front_end_hooks.poll_session();
    if (link_setup.in_session != LINK_JOINED) return;
    if (const int32_t heard = front_end_hooks.hear_session_host(); heard != 1)
        leave_lost_session(heard);
}

void reset_link_setup() {
    // A station whose host was lost plays on as the host of a session of its own: it leaves
    // that too, or it could not host or join the next game.
    front_end_hooks.leave_session();
    close_link();
    link_setup = {};
    show_session_lock();
}

void restart_link_setup_widgets() {
    FrontEndWidgets& s = widgets;
    for (MenuButton* b : {&s.link_buttons[0], &s.link_buttons[1], &s.text498_button,
                          &s.link_flag_button, &s.socket_button})
        b->state |= kWidgetRestart;
    for (MenuBox& b : s.link_boxes) b.state = kWidgetRestart;
}

void finish_link_setup_widgets() {
    FrontEndWidgets& s = widgets;
    finish_widgets(s.link_buttons[0], s.link_buttons[1], s.text498_button, s.link_flag_button,
                   s.socket_button);
    for (MenuBox& b : s.link_boxes) finish_widgets(b);
}

void draw_link_setup_page() {
    FrontEndWidgets& s = widgets;
    if (draw_menu_box(s.link_boxes[0]) == WIDGET_OPEN) {
        draw_transport_list(s.link_boxes[0]);
        draw_menu_button(s.link_buttons[0]);
        draw_menu_button(s.link_buttons[1]);
    }
    if (draw_menu_box(s.link_boxes[1]) == WIDGET_OPEN) draw_session_list(s.link_boxes[1]);
    for (int b = 2; b < 7; ++b) draw_menu_box(s.link_boxes[b]);
    if (draw_menu_box(s.link_boxes[7]) == WIDGET_OPEN) {
        draw_menu_button(s.text498_button);
        draw_menu_button(s.link_flag_button);
        draw_menu_button(s.socket_button);
    }
}

void draw_network_page() {
    FrontEndWidgets& s = widgets;
    if (draw_menu_box(s.page_box) != WIDGET_OPEN) return;
    draw_session_players(s.page_box);
    if (draw_menu_box(s.menu_side_box) != WIDGET_OPEN) return;
    for (MenuButton& b : s.network_page_buttons) draw_menu_button(b);
}

// The host locks its session, so that no more stations join, and opens it again; the
// button's mark shows a locked session.
uint8_t toggle_link_flag(uint8_t) {
    if (link_setup.in_session != LINK_HOSTING) return 1;
    if (front_end_hooks.session_state() == kSessionLocked)
        front_end_hooks.unlock_session();
    else
        front_end_hooks.lock_session();
    show_session_lock();
    return 1;
}

uint8_t step_link_socket(uint8_t right) {
    close_link();
    int32_t step = 1;
    if (shift_state & SHIFT_STATE_SHIFT) step = 16;
    if (shift_state & SHIFT_STATE_CTRL) step = 256;
    int32_t offset = link_config.socket_offset + (right ? -step : step);
    if (offset < 0) offset = kLargestSocketOffset;
    if (offset > kLargestSocketOffset) offset = 0;
    link_config.socket_offset = static_cast<uint16_t>(offset);
    std::snprintf(link_socket_label, sizeof link_socket_label, "%04X", offset);
    forget_players();
    open_link();
    return 1;
}

uint8_t cycle_baud_rate(uint8_t right) {
    int i = 0;
    while (i < 8 && kBaudRates[i] != baud_rate) ++i;
    if (i == 8) i = 2;
    i = right ? (i + 7) % 8 : (i + 1) % 8;
    baud_rate = kBaudRates[i];
    std::snprintf(baud_rate_label, sizeof baud_rate_label, "%d", baud_rate);
    return 1;
}

uint8_t host_link_session(uint8_t) {
    LinkSetUp& s = link_setup;
    if (!link_open || s.in_session != LINK_NO_SESSION) return 0;
    SessionInfo info = own_session();
    if (front_end_hooks.host_session(&info, player_name) != 1) return 0;
    s.in_session = LINK_HOSTING;
    enter_network_page();
    return 1;
}

uint8_t join_link_session(uint8_t) {
    LinkSetUp& s = link_setup;
    if (!link_open || s.in_session != LINK_NO_SESSION || s.chosen_session >= s.session_count)
        return 0;
    if (front_end_hooks.join_session(&s.sessions[s.chosen_session], player_name) != 1) return 0;
    s.in_session = LINK_JOINED;
    enter_network_page();
    return 1;
}

uint8_t begin_network_game(uint8_t) {
    if (link_setup.in_session == LINK_NO_SESSION) return 0;
    // The host takes no more players once the game begins.
    if (link_setup.in_session == LINK_HOSTING) front_end_hooks.lock_session();
    host_player = front_end_hooks.host_player_number();
    forget_players();
    take_session_player_names();
    front_end_mode = FRONT_END_MODE_NETWORK_START;
    return 1;
}

void network_start_failed(SessionOut why) {
    char host[kPlayerNameBytes + 1] = {};
    std::memcpy(host, player_names[host_player % kMaxPlayers], kPlayerNameBytes);
    return_to_single_play();
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
    front_end_hooks.leave_session();
    LinkSetUp& s = link_setup;
    s.in_session = LINK_NO_SESSION;
    s.session_count = 0;
    s.chosen_session = kNothing;
    s.list_timer = 0;
    show_session_lock();
    system_menu_page = 1;
    system_menu_page_changed = 1;
    if (why == SessionOut::kHostLeft) {
        std::snprintf(popup_text, sizeof popup_text, "%s %s", host, game_text(kPlayerLeftText));
        tell_why_out();
    } else if (why == SessionOut::kDropped) {
        // The host that dropped this station went on without it: it has not left.
        std::snprintf(popup_text, sizeof popup_text, "%s", kTimedOutText);
        tell_why_out();
    }
    forget_players();
}

uint8_t leave_link_session(uint8_t) {
    if (link_setup.in_session == LINK_NO_SESSION) return 0;
    close_link();
    forget_players();
    system_menu_page = 1;
    system_menu_page_changed = 1;
    return 1;
}
