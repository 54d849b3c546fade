#include "game/network_start.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "audio/cd_audio.h"
#include "audio/music_tracks.h"
#include "audio/samples.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_texts.h"
#include "frontend/network_launch.h"
#include "frontend/station_controls.h"
#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "game/maintainer_facilities.h"
#include "game/map_loader.h"
#include "game/mission_start.h"
#include "game/recordings.h"
#include "game/start_up.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/command_packets.h"
#include "mission_ui/mission_frame.h"
#include "net/chat_lines.h"
#include "net/ipx_sessions.h"
#include "net/packet_applier.h"
#include "net/transport.h"
#include "net/turn_exchange.h"
#include "platform/host.h"
#include "platform/ipx_udp.h"
#include "platform/uart.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/world_store_snapshots.h"
#include "sim/objectives.h"
#include "view/camera_position.h"
#include "view/lighting.h"

namespace {

enum class Role { kNone, kHost, kJoin, kList };

constexpr uint32_t kListTicks = 200;
constexpr uint32_t kFindTicks = 3000;
constexpr uint8_t kNetworkStateWaiting = 14;
constexpr int kJoinAttempts = 20;

Role role = Role::kNone;
std::string session_name;
uint8_t players_wanted = 2;
uint16_t socket_offset = 0;
constexpr long kMostSocketOffset = 2746;
uint16_t link_kind = TRANSPORT_IPX;

struct LinkName {
    const char* word;
    TransportKind kind;
};
constexpr LinkName kLinkNames[] = {
    {"ipx", TRANSPORT_IPX},   {"com1", TRANSPORT_COM1}, {"com2", TRANSPORT_COM2},
    {"com3", TRANSPORT_COM3}, {"com4", TRANSPORT_COM4}, {"parallel", TRANSPORT_PARALLEL},
};

const char* link_word() {
    for (const LinkName& l : kLinkNames)
        if (l.kind == link_kind) return l.word;
    return "ipx";
}

bool serial_link() {
    return link_kind >= TRANSPORT_COM1 && link_kind <= TRANSPORT_COM4;
}

bool open_link() {
    TransportConfig config = {};
    config.kind = link_kind;
    config.game_id = kNetworkGameId;
    config.link_class = link_kind == TRANSPORT_IPX || link_kind == TRANSPORT_PARALLEL ? 2 : 1;
    config.socket_offset = socket_offset;
    if (open_transport(config) == 1) return true;
    if (link_kind == TRANSPORT_IPX) {
        std::fprintf(stderr, "game: no network: the IPX driver is missing\n");
    } else if (serial_link()) {
        std::fprintf(stderr, "game: the serial port COM%d does not open (see GAME_COM%d)\n",
                     link_kind - TRANSPORT_COM1 + 1, link_kind - TRANSPORT_COM1 + 1);
    } else {
        std::fprintf(stderr, "game: the parallel link does not start\n");
    }
    return false;
}

// Only the IPX sessions keep a present flag per station; on the other links every player of
// the session takes part.
void present_players(uint8_t present[kMaxPlayers]) {
    if (get_present_player_mask(present) == 1) return;
    const int32_t count = get_session_player_count();
    for (int p = 0; p < kMaxPlayers; ++p) present[p] = p < count ? 1 : 0;
}

// The player gives up the start while the station looks for its session or waits for the
// others: the window closed, the process asked to stop, or Esc held. Once given up, it stays so.
bool start_given_up = false;

// An Esc pressed and let go between two looks (the machine held the program up) is still in the
// key queue: no press is lost.
bool esc_was_pressed() {
    bool pressed = key_table[KEY_ESC] != 0;
    while (const int32_t key = get_queued_key()) pressed |= key == KEY_ESC;
    return pressed;
}

bool player_gave_up() {
    pump_point();
    if (esc_was_pressed() || host_quit_requested()) start_given_up = true;
    return start_given_up;
}

// The links' waits call this while the station starts: a wait the player gave up ends.
int32_t start_wait_idle() {
    return player_gave_up() ? kHookAbort : 0;
}

// Looks for a serial line not made yet this many times, each a wait on the line of real time:
// some ten seconds in all.
constexpr int kLineLooks = 200;
constexpr uint32_t kLineLookMicroseconds = 50000;

// A joining program is often started beside the one that makes the serial line (two command
// lines pasted at once): its line may come a second or two after it starts.
bool serial_line_there() {
    if (!serial_link()) return true;
    const int port = link_kind - TRANSPORT_COM1;
    std::string why;
    if (uart_line_ready(port, why)) return true;
    std::fprintf(stderr, "game: waiting for the serial line (Esc gives up): %s\n", why.c_str());
    for (int look = 0; look < kLineLooks; ++look) {
        if (player_gave_up()) return false;
        uart_wait(kUartPlacements[port].base, kLineLookMicroseconds);
        if (uart_line_ready(port, why)) return true;
    }
    std::fprintf(stderr, "game: the serial line did not come: %s\n", why.c_str());
    return false;
}

void set_start_wait_hooks(LinkHook idle) {
    set_host_search_hook(idle);
    set_join_search_hook(idle);
    set_exchange_idle_hook(idle);
}

const char* own_name() {
    return player_name[0] ? player_name : "PLAYER";
}

void print_session(const SessionInfo& info) {
    std::printf("session %s: %u of %u players:", info.name, info.player_count, info.most_players);
    for (const SessionPlayer& p : info.players)
        if (p.present) std::printf(" %.15s", p.name);
    std::printf("\n");
}

enum class Found { kFound, kNotHeard, kGivenUp };

// A session hosted on the link set-up takes its host's name as the player's name is kept
// ("Alice"), while the player typed it and sees it in capitals: the name asked for matches
// whatever the case of its letters. The station joins under the name heard.
bool is_session_asked(const SessionInfo& info) {
    const auto folded = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    const std::string_view heard(info.name, strnlen(info.name, kSessionNameBytes - 1));
    return std::ranges::equal(heard, session_name, {}, folded, folded);
}

Found find_session(SessionInfo& found) {
    const uint32_t start = get_ticks();
    while (ticks_since(start, get_ticks()) < kFindTicks) {
        if (player_gave_up()) return Found::kGivenUp;
        SessionInfo info;
        if (list_sessions(&info, 1) == 1 && is_session_asked(info)) {
            found = info;
            return Found::kFound;
        }
    }
    std::fprintf(stderr, "game: no session named %s was heard on the network\n",
                 session_name.c_str());
    return Found::kNotHeard;
}

bool host_new_session() {
    SessionInfo info = {};
    std::strncpy(info.name, session_name.c_str(), 7);
    info.most_players = players_wanted;
    if (host_session(info, own_name()) == 1) return true;
    // A wait of the link that the quit cut short fails too: the start was given up, not refused.
    if (player_gave_up()) return false;
    std::fprintf(stderr,
                 serial_link() ? "game: no other station answered on the serial line\n"
                               : "game: a session named %s is already on the network\n",
                 session_name.c_str());
    return false;
}

uint8_t count_present(const uint8_t present[kMaxPlayers]) {
    uint8_t n = 0;
    for (int p = 0; p < kMaxPlayers; ++p) n = static_cast<uint8_t>(n + (present[p] ? 1 : 0));
    return n;
}

uint8_t present_mask(const uint8_t present[kMaxPlayers]) {
    uint8_t mask = 0;
    for (int p = 0; p < kMaxPlayers; ++p)
        if (present[p]) mask = static_cast<uint8_t>(mask | 1u << p);
    return mask;
}

// The host starts once it has its players and every station's table holds them all, so that
// every station starts with the same players taking part.
bool every_station_sees_all(const uint8_t present[kMaxPlayers], uint8_t own) {
    const auto count = static_cast<uint8_t>(get_session_player_count());
    if (count < players_wanted || count_present(present) != count) return false;
    for (int p = 0; p < kMaxPlayers; ++p)
        if (present[p] && p != own && network_player_states[p].rest[kStationsSeenByte] != count)
            return false;
    return true;
}

enum class Waited { kStarted, kLeft, kHostLeft };

// The stations exchange their set-up records until the host has all its players; the host
// then marks its record started and gives its random seed, which every station takes.
Waited wait_for_players() {
    for (;;) {
        const int32_t own = get_own_player_number();
        uint8_t present[kMaxPlayers];
        present_players(present);
        // A start the player gave up ends the wait; a station the host dropped is out.
        if (own < 0 || !present[own] || player_gave_up()) return Waited::kLeft;
        host_player = static_cast<uint8_t>(get_host_player_number());
        NetworkPlayerState& mine = network_player_states[own];
        const bool hosting = own == host_player;
        mine.rest[kStationsSeenByte] = count_present(present);
        put_own_controller_count(mine);
        if (hosting && every_station_sees_all(present, static_cast<uint8_t>(own))) {
            // As from the link set-up, the host takes no more players once the game begins.
            lock_session();
            mine.state_code = kNetworkStateStarted;
            mine.random_seed = random_seed;
            put_chosen_mission(mine, current_mission);
            put_host_choices(mine, false);
            put_game_players(mine, present_mask(present));
        } else {
            mine.state_code = kNetworkStateWaiting;
        }
        if (get_session_player_count() > 1) {
            const int32_t r = exchange_turn_data(network_player_states, sizeof(NetworkPlayerState));
            // A host begun on the link set-up exchanges nothing before its player's Begin: an
            // exchange that timed out while the host was heard only says it has not begun yet.
            if (r == kHostLost && host_heard_in_last_exchange() == 1) continue;
            if (r == kHostLost) return Waited::kHostLeft;
            if (r == kHookAbort) return Waited::kLeft;
        }
        if (hosting && get_session_player_count() == 1) poll_session();
        const NetworkPlayerState& host = network_player_states[host_player % kMaxPlayers];
        if (host.state_code == kNetworkStateStarted) {
            random_seed = host.random_seed;
            std::srand(random_seed);
            current_mission = chosen_mission(host);
            take_host_choices(host);
            return Waited::kStarted;
        }
    }
}

void take_session_players() {
    network_game = 1;
    // The station's settings were read into record 0 before the session gave it its number.
    become_local_player(static_cast<uint8_t>(get_own_player_number()));
    host_player = static_cast<uint8_t>(get_host_player_number());
    session_player_count = static_cast<uint8_t>(get_session_player_count());
    uint8_t present[kMaxPlayers];
    present_players(present);
    active_players = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (present[p]) active_players = static_cast<uint8_t>(active_players | (1u << p));
        char name[kNameBytes] = {};
        if (get_session_player_name(name, static_cast<uint8_t>(p)) == 1)
            std::memcpy(player_names[p], name, std::min(sizeof name, sizeof player_names[p]));
    }
    take_game_players(network_player_states[host_player % kMaxPlayers], present_mask(present));
    take_controller_counts(network_player_states, active_players);
}

// A whole decimal number within [least, most], or -1.
long read_number(const std::string& text, long least, long most) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' || n < least || n > most ? -1 : n;
}

}  // namespace

bool read_network_options(std::vector<std::string>& words) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool takes_value =
            w == "--host" || w == "--join" || w == "--players" || w == "--socket" || w == "--link";
        // The launcher puts its own switches after the player's words, so a value left out
        // would otherwise be taken from them.
        const bool session = w == "--host" || w == "--join";
        if (takes_value &&
            (i + 1 >= words.size() || words[i + 1].empty() || words[i + 1][0] == '-')) {
            if (session) {
                std::fprintf(stderr, "game: %s wants the session's name (1 to %zu characters)\n",
                             w.c_str(), kSessionNameBytes - 1);
            } else {
                std::fprintf(stderr, "game: %s wants a value\n", w.c_str());
            }
            return false;
        }
        if (session) {
            role = w == "--host" ? Role::kHost : Role::kJoin;
            // A session's name has room for so many characters: a longer one is played as its
            // first ones, as a front-end host's is, and the player is told which.
            const std::string& given = words[++i];
            session_name = given.substr(0, kSessionNameBytes - 1);
            if (given.size() > session_name.size()) {
                std::fprintf(stderr,
                             "game: %s %s: a session's name has at most %zu characters: the "
                             "session is %s\n",
                             w.c_str(), given.c_str(), kSessionNameBytes - 1, session_name.c_str());
            }
        } else if (w == "--players") {
            const long n = read_number(words[++i], 2, kMaxStations);
            if (n < 0) {
                std::fprintf(stderr, "game: --players takes a number from 2 to 8\n");
                return false;
            }
            players_wanted = static_cast<uint8_t>(n);
        } else if (w == "--socket") {
            const long n = read_number(words[++i], 0, kMostSocketOffset);
            if (n < 0) {
                std::fprintf(stderr, "game: --socket takes a number from 0 to 2746\n");
                return false;
            }
            socket_offset = static_cast<uint16_t>(n);
        } else if (w == "--link") {
            const std::string name = words[++i];
            const LinkName* found = nullptr;
            for (const LinkName& l : kLinkNames)
                if (name == l.word) found = &l;
            if (!found) {
                std::fprintf(stderr, "game: --link takes ipx, com1 to com4 or parallel\n");
                return false;
            }
            link_kind = found->kind;
        } else if (w == "--list") {
            role = Role::kList;
        } else {
            rest.push_back(w);
        }
    }
    // A serial line and the parallel cable join two stations: a host that waited for more
    // would wait for ever, and so would the stations that joined it.
    if (link_kind != TRANSPORT_IPX && players_wanted > 2) {
        std::fprintf(stderr, "game: --link %s joins two stations, not the %u of --players\n",
                     link_word(), unsigned{players_wanted});
        return false;
    }
    words = rest;
    return true;
}

bool network_option_given() {
    return role == Role::kHost || role == Role::kJoin;
}

bool listing_asked() {
    return role == Role::kList;
}

int list_network_sessions() {
    if (!open_link()) return 1;
    SessionInfo heard[kMaxStations] = {};
    int count = 0;
    const uint32_t start = get_ticks();
    while (ticks_since(start, get_ticks()) < kListTicks && count < kMaxStations) {
        SessionInfo info;
        if (list_sessions(&info, 1) != 1) continue;
        bool known = false;
        for (int k = 0; k < count; ++k)
            known |= std::memcmp(heard[k].host_node, info.host_node, 6) == 0;
        if (!known) heard[count++] = info;
    }
    for (int k = 0; k < count; ++k) print_session(heard[k]);
    if (count == 0) std::printf("no sessions\n");
    close_transport();
    return 0;
}

namespace {

// A joining station asks again when the host did not take it in time or dropped it before
// the start. While the others wait for the start the host takes one newcomer per round of
// their exchange, and a round held up by a lost datagram waits for a resend: with several
// stations joining at once, the last may wait longer than a join request lasts.
bool enter_session() {
    if (role == Role::kHost) return host_new_session() && wait_for_players() == Waited::kStarted;
    // A serial line has no sessions to find: the station at its other end is the host.
    if (serial_link()) {
        SessionInfo info = {};
        if (join_session(info, own_name()) == 1 && wait_for_players() == Waited::kStarted)
            return true;
        if (!player_gave_up()) std::fprintf(stderr, "game: no host answered on the serial line\n");
        return false;
    }
    for (int attempt = 0; attempt < kJoinAttempts && !player_gave_up(); ++attempt) {
        SessionInfo info = {};
        if (find_session(info) != Found::kFound) return false;
        if (join_session(info, own_name()) != 1) continue;
        const Waited waited = wait_for_players();
        if (waited == Waited::kStarted) return true;
        if (get_own_player_number() >= 0)
            remove_session_player(static_cast<uint8_t>(get_own_player_number()));
        // A host that went away took its session along: there is nothing left to join.
        if (waited == Waited::kHostLeft) {
            std::fprintf(stderr, "game: the host of the session %s left before the game began\n",
                         session_name.c_str());
            return false;
        }
    }
    if (!player_gave_up())
        std::fprintf(stderr, "game: the session %s did not take this station\n",
                     session_name.c_str());
    return false;
}

}  // namespace

namespace {

// The mission's map and level are loaded and prepared as a launch from the link set-up does
// it, and the station plays as one begun there: stations begun either way start one world.
bool load_network_mission() {
    if (!missions || current_mission == 0 || current_mission >= mission_count ||
        is_empty_mission(missions[current_mission])) {
        std::fprintf(stderr, "game: there is no mission %u\n", unsigned{current_mission});
        return false;
    }
    const Mission& mission = missions[current_mission];
    // The map is loaded afresh: one the start-up loaded for -m holds that level's store.
    loaded_map_number = 0;
    game_flags &= ~GAME_FLAG_DIRECT_START;
    front_end_start = 1;
    game_turn = 0;
    display_state = DISPLAY_STATE_MISSION;
    level_running = 0;
    forget_earlier_play();
    if (change_map(mission.map) != 1 || load_level(-static_cast<int32_t>(mission.level)) < 0) {
        std::fprintf(stderr, "game: mission %u cannot start.\n", unsigned{current_mission});
        return false;
    }
    set_up_network_players();
    mission_status = 0;
    distance_shading = 1;
    level_running = 1;
    prepare_level();
    // As a launch from the front end switches to the mission's screen: the station has set no
    // screen mode for a mission of its own (without -m it was given none, without the title
    // none at all), and its window would stay black.
    show_command_line_mission();
    start_network_world(link_kind);
    return true;
}

}  // namespace

NetworkStart start_command_line_network_game() {
    if (current_mission == 0) current_mission = 1;
    start_given_up = false;
    set_start_wait_hooks(start_wait_idle);
    const bool entered = open_link() && serial_line_there() && enter_session();
    // In the game the player's keys are orders: no wait of the links ends on them.
    set_start_wait_hooks(nullptr);
    if (!entered) {
        // A wait the quit ended before its idle hook heard of it (the host's wait for the
        // others, say) gave the start up too.
        const bool given_up = player_gave_up();
        if (given_up) {
            std::fprintf(stderr, "game: the network game was given up before it began\n");
        } else {
            std::fprintf(stderr, "game: the network game did not start\n");
        }
        close_transport();
        return given_up ? NetworkStart::kGivenUp : NetworkStart::kFailed;
    }
    take_session_players();
    return load_network_mission() ? NetworkStart::kStarted : NetworkStart::kFailed;
}

void leave_network_session() {
    const int32_t own = get_own_player_number();
    if (own >= 0) remove_session_player(static_cast<uint8_t>(own));
}

namespace {

constexpr uint8_t kPlayerLeftTurns = 150;

// This station leaves a network game when the host or its own player quits, or on a link of
// two: the game's sounds end and it leaves the session. (No modem is hung up: the front end
// offers no modem game.)
void leave_network_game() {
    stop_cd_audio();
    stop_all_samples();
    set_music_volume(100, 0);
    remove_session_player(local_player);
}

// Another player of an IPX game has quit: its chat line says so for a while and the session
// forgets it.
void player_left(uint8_t player) {
    if (player >= kMaxPlayers) return;
    std::snprintf(chat_lines[player], kChatLineBytes, "%.*s %s", static_cast<int>(kPlayerNameBytes),
                  player_names[player], game_text(kPlayerLeftText));
    chat_line_timers[player] = kPlayerLeftTurns;
    remove_session_player(player);
}

}  // namespace

void connect_network() {
    packet_applier_calls.leave_network_game = leave_network_game;
    packet_applier_calls.player_left = player_left;
    // The packets of each turn go out and come in before they are applied.
    packet_applier_calls.exchange_turn_packets = exchange_turn_packets;
    packet_applier_calls.edit_chat_line = edit_chat_line;
    packet_applier_calls.link_is_ipx = [] { return transport_kind == TRANSPORT_IPX; };
    turn_exchange_calls.stop_sounds = [] {
        stop_cd_audio();
        stop_all_samples();
    };
    // The stations' worlds have parted: each starts the mission again as a restart does, from
    // the seed the exchange has set, so that all start it alike.
    turn_exchange_calls.restart_level = [] {
        stop_cd_audio();
        update_mission_status(1, 0);
        save_world_object_counts(1);
        if (game_type == kGameTypeDirect) level_running = 0;
        camera_height = 0;
        restart_current_mission();
    };
    // Every player's packet goes by the recording's per-turn hook, as the local one does in
    // a game of one.
    turn_exchange_calls.read_recorded_packet = [](uint8_t p) {
        replay_command_packet(&command_packets[p]);
    };
    turn_exchange_calls.record_packet = [](uint8_t p) {
        replay_command_packet(&command_packets[p]);
    };
    turn_exchange_calls.player_dropped = log_player_dropped;
    FrontEndHooks& hooks = front_end_hooks;
    hooks.set_link_wait_hooks = [](int32_t (*idle)()) {
        set_host_search_hook(idle);
        set_join_search_hook(idle);
        set_exchange_idle_hook(idle);
        set_modem_init_hook(idle);
        set_modem_dial_hook(idle);
        set_modem_answer_hook(idle);
        set_modem_hangup_hook(idle);
    };
    hooks.read_modem_config = [] { return read_modem_config("modem.cfg"); };
    // The link set-up: IPX is offered when the launcher found the driver.
    hooks.offered_transports = [] { return launcher_block ? 1u << TRANSPORT_IPX : 0u; };
    hooks.open_transport = [](TransportConfig* config) { return open_transport(*config); };
    hooks.close_transport = [] { close_transport(); };
    hooks.host_session = [](SessionInfo* info, const char* name) {
        return host_session(*info, name);
    };
    hooks.join_session = [](SessionInfo* info, const char* name) {
        return join_session(*info, name);
    };
    hooks.list_sessions = list_sessions;
    // The front end exchanges nothing before Begin: its host takes every join as it comes.
    hooks.poll_session = [] {
        take_session_joins();
        poll_session();
    };
    hooks.hear_session_host = hear_session_host;
    hooks.session_state = get_session_state;
    hooks.lock_session = [] { lock_session(); };
    hooks.unlock_session = [] { unlock_session(); };
    hooks.leave_session = leave_network_session;
    hooks.keep_link_time = hold_clock_to_network_time;
    hooks.session_player_name = get_session_player_name;
    hooks.host_player_number = [] {
        const int32_t host = get_host_player_number();
        return static_cast<uint8_t>(host < 0 ? 0 : host);
    };
    // Without a session the station is player 0 of one, as in a game of its own.
    hooks.own_player_number = [] {
        const int32_t own = get_own_player_number();
        return static_cast<uint8_t>(own < 0 ? 0 : own);
    };
    hooks.session_player_count = [] {
        const int32_t count = get_session_player_count();
        return static_cast<uint8_t>(count < 1 ? 1 : count);
    };
    hooks.transport_kind = [] { return static_cast<uint8_t>(transport_kind); };
    hooks.exchange_turn_data = exchange_turn_data;
    hooks.host_heard_in_exchange = host_heard_in_last_exchange;
}
