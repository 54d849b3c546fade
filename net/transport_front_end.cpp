/*
 * Remembers which kind of link is open and passes session and turn calls to the IPX, serial or
 * parallel layer by that kind. open_transport must succeed first: until then, and after a close,
 * the kind is TRANSPORT_NONE and the calls give a fixed neutral or failing result. Hosting or
 * joining sets the exchange timeout and, on a serial link, swaps names through the same exchange
 * that later carries the turns. The hooks are kept in one shared table that the link layers read
 * while they wait.
 */
#include <cstring>

#include "net/ipx_sessions.h"
#include "net/modem_control.h"
#include "net/parallel_sessions.h"
#include "net/serial_port.h"
#include "net/transport.h"
#include "platform/address_space.h"

LinkHooks link_hooks = {};
uint32_t exchange_timeout = 0xFFFFFFFF;
uint16_t transport_kind = TRANSPORT_NONE;
uint32_t launcher_block = 0;
uint8_t serial_session_flag = 0;

namespace {

constexpr uint16_t kBaseSocket = 0x4545;
constexpr uint16_t kHighestSocket = 0x4FFF;
// Ticks run at 100 a second, the scale set_exchange_timeout uses, so a host starts with 30 seconds
// and a joining station with 50.
constexpr uint32_t kHostTimeoutTicks = 3000;
constexpr uint32_t kJoinTimeoutTicks = 5000;

TransportConfig transport_copy = {};

// The TRANSPORT_NONE row ends the table, and count_transports stops there with 6. A new kind must
// go in before it.
constexpr TransportConfig kTransportTable[] = {
    {0, 0, TRANSPORT_IPX, 2, 0},  {0, 0, TRANSPORT_COM1, 1, 0}, {0, 0, TRANSPORT_COM2, 1, 0},
    {0, 0, TRANSPORT_COM3, 1, 0}, {0, 0, TRANSPORT_COM4, 1, 0}, {0, 0, TRANSPORT_PARALLEL, 2, 0},
    {0, 0, TRANSPORT_NONE, 0, 0},
};

bool ipx_open() {
    return transport_kind == TRANSPORT_IPX;
}

// Relies on the four COM kinds having consecutive values, as does the subtraction that turns a
// kind into a port number.
bool serial_open() {
    return transport_kind >= TRANSPORT_COM1 && transport_kind <= TRANSPORT_COM4;
}

bool parallel_open() {
    return transport_kind == TRANSPORT_PARALLEL;
}

// Has a meaning only while serial_open holds; TRANSPORT_COM3 then gives port 2.
uint8_t serial_port_number() {
    return static_cast<uint8_t>(transport_kind - TRANSPORT_COM1);
}

SerialPort* open_port() {
    return serial_port_object(serial_port_number());
}

// The field is cleared first, so the copy ends in a zero and no old bytes follow the name onto the
// line. A 16-byte field takes at most 15 characters. The text must not lie inside the field, or it
// would be wiped before it is copied.
void copy_name(char* field, const char* text, size_t size) {
    std::memset(field, 0, size);
    std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

// The two bytes are swapped because IPX wants the high byte first: offset 1 gives socket 0x4546,
// returned as 0x4645. Offset 0xABB would give 0x5000 and is held at 0x4FFF.
uint16_t ipx_socket_for_offset(uint16_t offset) {
    uint16_t socket = static_cast<uint16_t>(kBaseSocket + offset);
    if (socket > kHighestSocket) socket = kHighestSocket;
    return static_cast<uint16_t>((socket >> 8) | (socket << 8));
}

// The kind is stored before the link is opened and put back to TRANSPORT_NONE on failure, so that
// later calls do not reach for a link that is not there. Asking for TRANSPORT_NONE succeeds and
// opens nothing.
int32_t open_transport(const TransportConfig& config) {
    transport_copy = config;
    transport_kind = config.kind;
    switch (config.kind) {
        case TRANSPORT_NONE:
            return 1;
        case TRANSPORT_IPX:
            // IPX needs the launcher's block, so set_launcher_block must come before this call.
            if (launcher_block == 0) break;
            // The whole header is cleared before the game's id goes in, so nothing of an earlier
            // session is carried over.
            std::memset(&ipx_session_header, 0, sizeof ipx_session_header);
            ipx_session_header.header.game_id = config.game_id;
            transport_copy.link_handle = 1;
            open_ipx_socket(ipx_socket_for_offset(config.socket_offset));
            return 1;
        case TRANSPORT_COM1:
        case TRANSPORT_COM2:
        case TRANSPORT_COM3:
        case TRANSPORT_COM4:
            if (SerialPort* port =
                    open_serial_port(static_cast<uint8_t>(config.kind - TRANSPORT_COM1))) {
                transport_copy.link_handle = ptr_to_linear(port);
                return 1;
            }
            break;
        case TRANSPORT_PARALLEL:
            if (open_parallel_link(config) == 1) return 1;
            break;
        default:
            break;
    }
    transport_kind = TRANSPORT_NONE;
    return -1;
}

int32_t close_transport() {
    if (ipx_open()) {
        // The socket to close is read from the launcher's block; 0 stands in when the block cannot
        // be reached.
        const LauncherBlock* b = launcher_block_at(launcher_block);
        close_ipx_socket(b ? b->socket : 0);
    } else if (serial_open()) {
        close_serial_port(open_port());
    } else if (parallel_open()) {
        close_parallel_link();
    }
    transport_kind = TRANSPORT_NONE;
    return -1;
}

int32_t set_launcher_block(uint32_t address) {
    if (address == 0) return -1;
    launcher_block = address;
    return 1;
}

int32_t count_transports() {
    int32_t n = 0;
    while (kTransportTable[n].kind != TRANSPORT_NONE) ++n;
    return n;
}

// A serial exchange that failed is passed on: the table then holds the peer's entry of an
// earlier turn, which must not be applied as this turn's.
int32_t exchange_turn_data(void* table, int32_t entry_size) {
    // The IPX result goes back unchanged, while the two-station links report an abort or else 1. A
    // serial exchange that answers -1, for a port that is not open, therefore looks here like
    // having no link.
    if (ipx_open()) return ipx_exchange_turn(table, entry_size);
    if (serial_open()) {
        const int32_t r = serial_exchange(serial_port_number(), table, entry_size);
        return r == kHookAbort ? kHookAbort : 1;
    }
    if (parallel_open())
        return parallel_exchange_turn(table, entry_size) == kHookAbort ? kHookAbort : 1;
    return 1;
}

// 30 seconds become 3000 ticks. host_session and join_session store their own limits, so a
// caller's limit must be set after them. The product is even, so this call cannot produce the odd
// value that means no limit.
int32_t set_exchange_timeout(uint32_t seconds) {
    exchange_timeout = seconds * 100;
    return 1;
}

int32_t host_heard_in_last_exchange() {
    return ipx_open() && ipx_host_heard_in_exchange() ? 1 : 0;
}

int32_t get_present_player_mask(uint8_t present[8]) {
    // Cleared before the link is checked, so a caller that ignores the -1 still reads a mask with
    // nobody present.
    std::memset(present, 0, 8);
    if (!ipx_open()) return -1;
    get_ipx_present_stations(present);
    return 1;
}

// On a serial link the player number does not matter: with two stations, removing either ends the
// session. The acknowledgements go out first to free a peer still waiting for one. On a parallel
// link the call acts only when a station removes itself. Both return -1 even after doing their
// work; 1 is for IPX.
int32_t remove_session_player(uint8_t player) {
    if (serial_open()) {
        send_all_acks(serial_port_number());
        serial_session_flag = 0;
        return -1;
    }
    if (parallel_open()) {
        if (player == get_own_player_number()) leave_parallel_session();
        return -1;
    }
    if (!ipx_open()) return -1;
    remove_ipx_player(player);
    return 1;
}

namespace {

// The two sides swap their names, then the host gives its session name; the search hook of
// the role stands in for the exchange's idle hook meanwhile.
int32_t serial_name_exchange(SessionInfo& info, const char* player_name, bool hosting) {
    SerialPort* port = open_port();
    if (!port) return -1;
    // Must be set before the exchange, which picks the entry to send and the entry to fill by this
    // flag.
    port->host_flag = hosting ? 1 : 0;
    copy_name(hosting ? port->host_name : port->other_name, player_name, kSerialNameBytes);
    const LinkHook saved = link_hooks.exchange_idle;
    link_hooks.exchange_idle = hosting ? link_hooks.host_search : link_hooks.join_search;
    // host_name and other_name lie next to each other in the packed record, 16 bytes apart, so the
    // address of the first serves as a two-entry table. A field put between them would break the
    // swap.
    int32_t r = serial_exchange(serial_port_number(), port->host_name, kSerialNameBytes);
    // The peer's bytes arrive as they were sent, so the ending zero is forced here before the
    // names are used as text.
    port->host_name[kSerialNameBytes - 1] = 0;
    port->other_name[kSerialNameBytes - 1] = 0;
    if (r == 1) {
        // The same two-entry form carries the session name: the host fills entry 0, and the other
        // station sends entry 1 as zeros, which the host ignores.
        char names[2][kSessionNameBytes] = {};
        if (hosting) std::memcpy(names[0], info.name, kSessionNameBytes - 1);
        r = serial_exchange(serial_port_number(), names, kSessionNameBytes);
        if (r == 1 && !hosting) copy_name(info.name, names[0], kSessionNameBytes);
        // Set once the player names have been swapped, even if the second exchange fails; that
        // failure is told by r alone.
        serial_session_flag = 1;
    }
    // Reached on success and failure alike, so the search hook never stays behind as the idle hook
    // of the game's turns.
    link_hooks.exchange_idle = saved;
    return r;
}

}  // namespace

int32_t host_session(const SessionInfo& info, const char* player_name) {
    exchange_timeout = kHostTimeoutTicks;
    if (serial_open()) {
        // The name exchange takes a reference it may write to, which it does only when joining;
        // the copy keeps the caller's info constant.
        SessionInfo copy = info;
        return serial_name_exchange(copy, player_name, true);
    }
    if (parallel_open()) return host_parallel_session(info, player_name);
    if (!ipx_open()) return -1;
    ipx_session_header.max_players = static_cast<uint8_t>(info.most_players);
    return host_ipx_session(info.name, player_name);
}

int32_t join_session(SessionInfo& info, const char* player_name) {
    exchange_timeout = kJoinTimeoutTicks;
    if (serial_open()) return serial_name_exchange(info, player_name, false);
    if (parallel_open()) return join_parallel_session(info, player_name);
    if (!ipx_open()) return -1;
    // The host is identified by the session's name and its IPX address, 4 bytes of network and 6
    // of node, as list_sessions filled them in. The rest stays zero, including the name's last
    // byte.
    HostInformation host = {};
    std::memcpy(host.header.session_name, info.name, kSessionNameBytes - 1);
    std::memcpy(host.header.sender_network, info.host_network, 4);
    std::memcpy(host.header.sender_node, info.host_node, 6);
    return join_ipx_session(host, player_name);
}

// Listens count times for one session at a time and moves on in infos only when one was heard.
// With count 3 and a silent second pass, the third session lands in infos[1] and the result is 2.
// Entries from the result onward hold nothing of use.
int32_t list_sessions(SessionInfo* infos, int32_t count) {
    if (parallel_open()) return list_parallel_sessions(infos, count);
    if (!ipx_open()) return 0;
    int32_t filled = 0;
    for (int32_t pass = 0; pass < count; ++pass) {
        SessionInfo& info = infos[filled];
        std::memset(&info, 0, sizeof info);
        HostInformation heard;
        if (list_ipx_sessions(&heard, 1) != 1) continue;
        info.game_id = heard.header.game_id;
        std::memcpy(info.name, heard.header.session_name, sizeof info.name);
        info.name[sizeof info.name - 1] = 0;
        info.host_number = heard.header.sender_station;
        const StationRecord& host = heard.stations[heard.header.sender_station];
        std::memcpy(info.host_network, host.network, 4);
        std::memcpy(info.host_node, host.node, 6);
        info.player_count = heard.player_count;
        info.most_players = heard.max_players;
        for (uint32_t s = 0; s < kMaxStations; ++s) {
            // Absent stations are skipped but leave their gap: a player's place in the array stays
            // equal to the station number.
            if (!heard.stations[s].present) continue;
            info.players[s].present = 1;
            info.players[s].number = s;
            copy_name(info.players[s].name, heard.stations[s].name, sizeof info.players[s].name);
        }
        ++filled;
    }
    return filled;
}

int32_t poll_session() {
    if (ipx_open()) serve_ipx_host();
    if (parallel_open()) serve_parallel_host();
    return 1;
}

int32_t take_session_joins() {
    if (ipx_open()) accept_ipx_joins();
    return 1;
}

int32_t hear_session_host() {
    return ipx_open() ? serve_ipx_client() : 1;
}

int32_t get_session_state() {
    if (serial_open()) return serial_session_flag;
    return ipx_open() ? get_ipx_session_state() : 0;
}

int32_t lock_session() {
    if (ipx_open()) lock_ipx_session();
    return 1;
}

int32_t unlock_session() {
    if (ipx_open()) unlock_ipx_session();
    return 1;
}

int32_t get_own_player_number() {
    // Without an open serial port this falls through to the last line, which gives -1 because the
    // kind is not IPX.
    if (SerialPort* port = serial_open() ? open_port() : nullptr) return port->host_flag ? 0 : 1;
    // A parallel-link session knows its players as well: the command line's game uses them.
    if (parallel_open())
        return parallel_session.header.session_state ? parallel_session.header.sender_player : -1;
    return ipx_open() ? get_ipx_own_station() : -1;
}

int32_t get_host_player_number() {
    if (serial_open()) return 0;
    if (parallel_open()) return parallel_session.header.session_state ? 0 : -1;
    return ipx_open() ? get_ipx_host_station() : -1;
}

int32_t get_session_player_count() {
    // The serial count is the 2 set when the port was opened, so it does not show whether a peer
    // has answered.
    if (SerialPort* port = serial_open() ? open_port() : nullptr) return port->player_count;
    if (parallel_open()) return parallel_session.player_count;
    return ipx_open() ? ipx_session_header.player_count : -1;
}

// The buffer must hold the link's full name field, 16 bytes on a serial link, because the copy
// fills the field to its end with zeros. When a serial or parallel link has no such player, the
// buffer is left as it was.
int32_t get_session_player_name(char* buffer, uint8_t player) {
    if (SerialPort* port = serial_open() ? open_port() : nullptr) {
        if (player > 1) return -1;
        copy_name(buffer, player == 0 ? port->host_name : port->other_name, kSerialNameBytes);
        return 1;
    }
    if (parallel_open()) {
        for (const LinkPlayerEntry& e : parallel_session.players) {
            // Station 0 marks an entry not in use, whose player number must not match.
            if (e.station == 0 || e.player != player) continue;
            copy_name(buffer, e.name, sizeof e.name);
            return 1;
        }
        return -1;
    }
    return ipx_open() ? get_ipx_player_name(buffer, player) : -1;
}

// Needs no open link, unlike the modem calls below, which give -1 unless a serial port is the
// transport.
int32_t read_modem_config(const char* file_name) {
    return modem_read_config(file_name);
}

int32_t reset_modem() {
    return serial_open() ? modem_send_init(serial_port_number()) : -1;
}

int32_t dial_modem(const char* number) {
    return serial_open() ? modem_dial(serial_port_number(), number) : -1;
}

int32_t answer_modem() {
    return serial_open() ? modem_answer(serial_port_number()) : -1;
}

int32_t hang_up_modem() {
    return serial_open() ? modem_hang_up(serial_port_number()) : -1;
}

// A serial name exchange copies this hook when it starts, so a change made while it runs counts
// from the next one.
int32_t set_host_search_hook(LinkHook hook) {
    link_hooks.host_search = hook;
    return 1;
}
int32_t set_join_search_hook(LinkHook hook) {
    link_hooks.join_search = hook;
    return 1;
}
// Null takes the hook away; the serial idle step checks for it. A hook set while a serial name
// exchange runs is lost, because the saved one is put back at its end.
int32_t set_exchange_idle_hook(LinkHook hook) {
    link_hooks.exchange_idle = hook;
    return 1;
}
int32_t set_player_removed_hook(LinkHook hook) {
    link_hooks.player_removed = hook;
    return 1;
}
// The modem hooks can be set before a link is opened, and neither open_transport nor
// close_transport itself resets them.
int32_t set_modem_init_hook(LinkHook hook) {
    link_hooks.modem_init = hook;
    return 1;
}
int32_t set_modem_dial_hook(LinkHook hook) {
    link_hooks.modem_dial = hook;
    return 1;
}
int32_t set_modem_answer_hook(LinkHook hook) {
    link_hooks.modem_answer = hook;
    return 1;
}
int32_t set_modem_hangup_hook(LinkHook hook) {
    link_hooks.modem_hang_up = hook;
    return 1;
}
