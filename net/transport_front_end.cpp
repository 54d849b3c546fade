#include <cstring>

#include "net/ipx_sessions.h"
#include "net/transport.h"

LinkHooks link_hooks = {};
uint32_t exchange_timeout = 0xFFFFFFFF;
uint16_t transport_kind = TRANSPORT_NONE;
uint32_t launcher_block = 0;

namespace {

constexpr uint16_t kBaseSocket = 0x4545;
constexpr uint16_t kHighestSocket = 0x4FFF;
constexpr uint32_t kHostTimeoutTicks = 3000;
constexpr uint32_t kJoinTimeoutTicks = 5000;

TransportConfig transport_copy = {};

constexpr TransportConfig kTransportTable[] = {
    {0, 0, TRANSPORT_IPX, 2, 0},  {0, 0, TRANSPORT_COM1, 1, 0}, {0, 0, TRANSPORT_COM2, 1, 0},
    {0, 0, TRANSPORT_COM3, 1, 0}, {0, 0, TRANSPORT_COM4, 1, 0}, {0, 0, TRANSPORT_PARALLEL, 2, 0},
    {0, 0, TRANSPORT_NONE, 0, 0},
};

bool ipx_open() {
    return transport_kind == TRANSPORT_IPX;
}

void copy_name(char* field, const char* text, size_t size) {
    std::memset(field, 0, size);
    std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

uint16_t ipx_socket_for_offset(uint16_t offset) {
    uint16_t socket = static_cast<uint16_t>(kBaseSocket + offset);
    if (socket > kHighestSocket) socket = kHighestSocket;
    return static_cast<uint16_t>((socket >> 8) | (socket << 8));
}

// The serial and parallel links are not part of this game: opening one fails, so that no
// later operation uses it.
int32_t open_transport(const TransportConfig& config) {
    transport_copy = config;
    transport_kind = config.kind;
    switch (config.kind) {
        case TRANSPORT_NONE:
            return 1;
        case TRANSPORT_IPX:
            if (launcher_block == 0) break;
            std::memset(&ipx_session_header, 0, sizeof ipx_session_header);
            ipx_session_header.header.game_id = config.game_id;
            transport_copy.link_handle = 1;
            open_ipx_socket(ipx_socket_for_offset(config.socket_offset));
            return 1;
        default:
            break;
    }
    transport_kind = TRANSPORT_NONE;
    return -1;
}

int32_t close_transport() {
    if (ipx_open()) {
        const LauncherBlock* b = launcher_block_at(launcher_block);
        close_ipx_socket(b ? b->socket : 0);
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

int32_t exchange_turn_data(void* table, int32_t entry_size) {
    return ipx_open() ? ipx_exchange_turn(table, entry_size) : 1;
}

int32_t set_exchange_timeout(uint32_t seconds) {
    exchange_timeout = seconds * 100;
    return 1;
}

int32_t get_present_player_mask(uint8_t present[8]) {
    std::memset(present, 0, 8);
    if (!ipx_open()) return -1;
    get_ipx_present_stations(present);
    return 1;
}

int32_t remove_session_player(uint8_t player) {
    if (!ipx_open()) return -1;
    remove_ipx_player(player);
    return 1;
}

int32_t host_session(const SessionInfo& info, const char* player_name) {
    exchange_timeout = kHostTimeoutTicks;
    if (!ipx_open()) return -1;
    ipx_session_header.max_players = static_cast<uint8_t>(info.most_players);
    return host_ipx_session(info.name, player_name);
}

int32_t join_session(SessionInfo& info, const char* player_name) {
    exchange_timeout = kJoinTimeoutTicks;
    if (!ipx_open()) return -1;
    HostInformation host = {};
    std::memcpy(host.header.session_name, info.name, kSessionNameBytes - 1);
    std::memcpy(host.header.sender_network, info.host_network, 4);
    std::memcpy(host.header.sender_node, info.host_node, 6);
    return join_ipx_session(host, player_name);
}

int32_t list_sessions(SessionInfo* infos, int32_t count) {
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
    return 1;
}

int32_t get_session_state() {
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
    return ipx_open() ? get_ipx_own_station() : -1;
}

int32_t get_host_player_number() {
    return ipx_open() ? get_ipx_host_station() : -1;
}

int32_t get_session_player_count() {
    return ipx_open() ? ipx_session_header.player_count : -1;
}

int32_t get_session_player_name(char* buffer, uint8_t player) {
    return ipx_open() ? get_ipx_player_name(buffer, player) : -1;
}

// modem.cfg serves the serial links only, which this game does not have.
int32_t read_modem_config(const char*) {
    return -1;
}

int32_t set_host_search_hook(LinkHook hook) {
    link_hooks.host_search = hook;
    return 1;
}
int32_t set_join_search_hook(LinkHook hook) {
    link_hooks.join_search = hook;
    return 1;
}
int32_t set_exchange_idle_hook(LinkHook hook) {
    link_hooks.exchange_idle = hook;
    return 1;
}
int32_t set_player_removed_hook(LinkHook hook) {
    link_hooks.player_removed = hook;
    return 1;
}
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
