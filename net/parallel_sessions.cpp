#include "net/parallel_sessions.h"

#include <cstdio>
#include <cstring>

#include "net/ipx_sessions.h"
#include "net/link_waits.h"
#include "net/transport.h"
#include "platform/parallel_kit.h"
#include "shell/game_clock.h"
#include "shell/text_fields.h"

LinkHostInformation parallel_session = {};

namespace {

constexpr uint32_t kLinkNameCheckTicks = 500;
constexpr uint32_t kJoinResendTicks = 50;
constexpr uint32_t kLinkJoinTicks = 300;
constexpr uint32_t kLinkAdvertTicks = 100;
constexpr uint32_t kTurnResendTicks = 25;
// A peer that still waits for this station's last entry asks again every resend: when three
// of its resends have not come, it has the entry (or has gone).
constexpr uint32_t kLeaveQuietTicks = 3 * kTurnResendTicks;
constexpr uint32_t kLeaveMostTicks = 12 * kTurnResendTicks;
constexpr uint32_t kReceiveTicks = 600;
constexpr uint32_t kIdleMicroseconds = 1000;
constexpr uint32_t kKeptBytes = 500;
constexpr uint8_t kRoleHost = 1, kRoleJoin = 2;

uint8_t receive_buffer[kKitHeaderBytes + kKitMostPacket + 1];
uint32_t advert_tick = 0;
bool advertising = false;
uint8_t kept_entry[kKeptBytes];
uint16_t kept_turn_number = 0;
uint32_t kept_length = 0;
// The peer's entry of the next turn, when it came while this station still drained the queue
// of the current one: the peer sends it once and moves on, so dropping it would cost a
// resend's wait every turn. It is taken at the start of the next exchange.
uint8_t early_packet[sizeof receive_buffer];
bool early_packet_held = false;

LinkHeader& own() {
    return parallel_session.header;
}

uint32_t kit_status(const uint8_t* r) {
    uint32_t v;
    std::memcpy(&v, r, 4);
    return v;
}

uint32_t kit_length(const uint8_t* r) {
    uint32_t v;
    std::memcpy(&v, r + 4, 4);
    return v;
}

const LinkHeader* packet_of(const uint8_t* r) {
    return reinterpret_cast<const LinkHeader*>(r + kKitHeaderBytes);
}

// The next queued packet into the receive buffer; false when none came or the kit refused.
bool receive_one(bool report) {
    std::memset(receive_buffer, 0, sizeof receive_buffer);
    const int32_t r = radica_receive(receive_buffer, sizeof receive_buffer);
    if (r != 0 && report) std::printf("BAD READ %x\n", static_cast<unsigned>(r));
    return r == 0;
}

// A sound packet of this game, at least `least` bytes long, of the type asked for.
const LinkHeader* game_packet(uint8_t type, uint32_t least) {
    const uint8_t* r = receive_buffer;
    const LinkHeader* h = packet_of(r);
    if (kit_status(r) != 0 || kit_length(r) < least || std::memcmp(h->tag, "TA", 2) != 0 ||
        h->game_id != own().game_id || h->type != type)
        return nullptr;
    return h;
}

bool same_session(const LinkHeader* h) {
    return std::strncmp(h->session_name, own().session_name, sizeof h->session_name) == 0;
}

void fill_link_header(LinkHeader& packet, uint8_t data_length, uint8_t type) {
    packet = own();
    packet.type = type;
    packet.data_length = data_length;
}

void send_turn_entry(const uint8_t* entry, uint32_t size, uint16_t turn, const char* error) {
    uint8_t packet[kLinkHeaderBytes + kLinkMostEntry];
    LinkHeader header;
    fill_link_header(header, static_cast<uint8_t>(size), LINK_TURN_DATA);
    header.turn = turn;
    std::memcpy(packet, &header, sizeof header);
    std::memcpy(packet + kLinkHeaderBytes, entry, size);
    const int32_t r = radica_send(packet, kLinkHeaderBytes + size, 0);
    if (r != 0) std::printf(error, static_cast<unsigned>(r));
}

// The own entry and every other player's entry received this turn.
uint32_t count_received(const uint8_t received[kLinkPlayers]) {
    uint32_t count = 1;
    for (uint32_t p = 0; p < kLinkPlayers; ++p)
        if (p != own().sender_player) count += received[p];
    return count;
}

void take_host_information(const LinkHostInformation& info, uint8_t player) {
    own().host_station = info.header.host_station;
    own().session_state = info.header.session_state;
    own().turn = info.header.turn;
    own().role = kRoleJoin;
    own().sender_player = player;
    parallel_session.player_count =
        info.player_count < kLinkPlayers ? info.player_count : kLinkPlayers;
    parallel_session.max_players =
        info.max_players < kLinkPlayers ? info.max_players : kLinkPlayers;
    std::memcpy(parallel_session.players, info.players, sizeof info.players);
    for (LinkPlayerEntry& e : parallel_session.players) e.name[sizeof e.name - 1] = 0;
}

int32_t hook_answer(LinkHook hook) {
    return hook ? hook() : 0;
}

// A wait of the link ends once the player gives it up (its hook answers -7), or soon after the
// program is asked to quit: the name check and the join last seconds, an exchange as long as
// its time-out.
bool wait_given_up(const QuitWatch& quit, LinkHook hook) {
    return quit.ends_wait() || hook_answer(hook) == kHookAbort;
}

}  // namespace

int32_t open_parallel_link(const TransportConfig& config) {
    std::memset(&parallel_session, 0, sizeof parallel_session);
    std::memcpy(own().tag, "TA", 2);
    own().game_id = config.game_id;
    advertising = false;
    kept_length = 0;
    early_packet_held = false;
    char station_name[16];
    std::snprintf(station_name, sizeof station_name, "TAxx%x", config.game_id);
    radica_set_option(1, "1.0");
    radica_set_option(3, station_name);
    radica_set_option(2, "STATION");
    radica_set_option(4, "NONE");
    const int32_t status = radica_start(0, 0);
    if (status != 0) {
        std::printf("RADICA RETURNED STATUS %x\n", static_cast<unsigned>(status));
        return -1;
    }
    own().sender_station = radica_own_station();
    std::printf("%s STATION NO %d\n", station_name, own().sender_station);
    return 1;
}

int32_t close_parallel_link() {
    std::printf("QUITTING RADICA\n");
    return radica_shut_down();
}

int32_t host_parallel_session(const SessionInfo& info, const char* player_name) {
    if (own().session_state != 0) return -1;
    const uint32_t start = get_ticks();
    const QuitWatch quit(start);
    while (ticks_since(start, get_ticks()) < kLinkNameCheckTicks) {
        if (wait_given_up(quit, link_hooks.host_search)) return kHookAbort;
        if (radica_status() == kKitQueueEmpty) {
            radica_wait(kIdleMicroseconds);
            continue;
        }
        if (!receive_one(false)) continue;
        const LinkHeader* h = game_packet(LINK_HOST_INFORMATION, kLinkHeaderBytes);
        if (h && std::strncmp(h->session_name, info.name, sizeof h->session_name) == 0) return -1;
    }
    own().sender_player = 0;
    own().session_state = 1;
    own().host_station = own().sender_station;
    own().role = kRoleHost;
    parallel_session.player_count = 1;
    parallel_session.max_players =
        static_cast<uint8_t>(info.most_players < kLinkPlayers ? info.most_players : kLinkPlayers);
    std::memset(parallel_session.players, 0, sizeof parallel_session.players);
    copy_text(parallel_session.players[0].name, player_name,
              sizeof parallel_session.players[0].name);
    parallel_session.players[0].station = own().sender_station;
    copy_text(own().session_name, info.name, sizeof own().session_name);
    return 1;
}

int32_t join_parallel_session(const SessionInfo& info, const char* player_name) {
    LinkJoinRequest request = {};
    std::memcpy(request.header.tag, "TA", 2);
    request.header.game_id = static_cast<uint16_t>(info.game_id);
    request.header.type = LINK_JOIN_REQUEST;
    request.header.role = kRoleJoin;
    request.header.sender_station = own().sender_station;
    copy_text(request.header.session_name, info.name, sizeof request.header.session_name);
    copy_text(request.name, player_name, sizeof request.name);
    copy_text(own().session_name, info.name, sizeof own().session_name);
    const char* error = "SENDING MY JOIN PKT  RETURNED ERROR CODE %x\n";
    auto send = [&] {
        const int32_t r =
            radica_send(reinterpret_cast<const uint8_t*>(&request), sizeof request, 0);
        if (r != 0) std::printf(error, static_cast<unsigned>(r));
    };
    send();
    const uint32_t start = get_ticks();
    const QuitWatch quit(start);
    uint32_t sent = start;
    while (ticks_since(start, get_ticks()) <= kLinkJoinTicks) {
        if (wait_given_up(quit, link_hooks.join_search)) return kHookAbort;
        if (ticks_since(sent, get_ticks()) > kJoinResendTicks) {
            send();
            sent = get_ticks();
        }
        if (radica_status() == kKitQueueEmpty) {
            radica_wait(kIdleMicroseconds);
            continue;
        }
        while (radica_status() != kKitQueueEmpty) {
            if (!receive_one(false)) break;
            const LinkHeader* h = game_packet(LINK_HOST_INFORMATION, sizeof(LinkHostInformation));
            if (!h || !same_session(h)) continue;
            const auto& heard = *reinterpret_cast<const LinkHostInformation*>(h);
            for (uint8_t k = 0; k < kLinkPlayers; ++k) {
                if (heard.players[k].station != own().sender_station) continue;
                take_host_information(heard, k);
                std::printf("YIPPEY! IM IN THE GAME PLY NO %d\n", k);
                return 1;
            }
        }
    }
    return -1;
}

int32_t list_parallel_sessions(SessionInfo* infos, int32_t count) {
    if (count <= 0) return 0;
    std::memset(infos, 0, sizeof(SessionInfo) * static_cast<size_t>(count));
    LinkHostInformation hosts[kLinkPlayers] = {};
    int32_t heard = 0;
    for (int32_t attempt = 0; attempt < count; ++attempt) {
        if (radica_status() == kKitQueueEmpty) radica_wait(kIdleMicroseconds);
        if (radica_status() == kKitQueueEmpty || !receive_one(false)) continue;
        const LinkHeader* h = game_packet(LINK_HOST_INFORMATION, sizeof(LinkHostInformation));
        if (!h) continue;
        int32_t at = 0;
        while (at < heard && std::strncmp(hosts[at].header.session_name, h->session_name, 8) != 0)
            ++at;
        if (at == heard && heard == static_cast<int32_t>(kLinkPlayers)) continue;
        std::memcpy(&hosts[at], h, sizeof hosts[at]);
        if (at == heard) ++heard;
    }
    const int32_t filled = heard < count ? heard : count;
    for (int32_t k = 0; k < filled; ++k) {
        const LinkHostInformation& host = hosts[k];
        SessionInfo& info = infos[k];
        copy_text(info.name, host.header.session_name, sizeof info.name);
        info.host_number = host.header.sender_player;
        info.most_players = host.max_players;
        info.game_id = host.header.game_id;
        info.player_count = host.player_count < kLinkPlayers ? host.player_count : kLinkPlayers;
        for (uint32_t e = 0; e < kLinkPlayers; ++e) {
            const LinkPlayerEntry& entry = host.players[e];
            if (entry.station == 0) continue;
            info.players[e].present = 1;
            info.players[e].number = entry.player;
            copy_text(info.players[e].name, entry.name, sizeof info.players[e].name);
        }
    }
    return filled;
}

void add_parallel_player(const LinkJoinRequest& request) {
    if (own().session_state != 1 || parallel_session.player_count >= parallel_session.max_players ||
        !same_session(&request.header))
        return;
    std::printf("\n************************\n");
    std::printf("MAX PLAYERS %d NO PLAYERS %d\n", parallel_session.max_players,
                parallel_session.player_count);
    std::printf("PLAYER %.15s WISHES TO JOIN\n", request.name);
    std::printf("STATION NO %d\n", request.header.sender_station);
    std::printf("SESSION NAME %.7s\n", request.header.session_name);
    for (const LinkPlayerEntry& e : parallel_session.players)
        if (e.station == request.header.sender_station) return;
    for (uint8_t k = 0; k < kLinkPlayers; ++k) {
        LinkPlayerEntry& e = parallel_session.players[k];
        if (e.station != 0) continue;
        e.station = request.header.sender_station;
        e.player = k;
        copy_text(e.name, request.name, sizeof e.name);
        std::printf("PLAYER NO = %d\n", k);
        ++parallel_session.player_count;
        return;
    }
}

int32_t serve_parallel_host() {
    if (own().role != kRoleHost) return 1;
    if (!advertising) {
        advertising = true;
        advert_tick = 0;
    }
    while (parallel_session.player_count < 2 && radica_status() != kKitQueueEmpty) {
        if (!receive_one(true)) break;
        std::printf("READ\n");
        const LinkHeader* h = game_packet(LINK_JOIN_REQUEST, sizeof(LinkJoinRequest));
        if (h && same_session(h)) {
            std::printf("CHECK\n");
            add_parallel_player(*reinterpret_cast<const LinkJoinRequest*>(h));
            std::printf("CHECK DONE\n");
        }
    }
    if (advert_tick == 0 || ticks_since(advert_tick, get_ticks()) > kLinkAdvertTicks) {
        advert_tick = get_ticks() | 1;
        own().type = LINK_HOST_INFORMATION;
        own().data_length = 0;
        const int32_t r = radica_send(reinterpret_cast<const uint8_t*>(&parallel_session),
                                      sizeof parallel_session, 0);
        if (r != 0)
            std::printf("SENDING HOST INFO RETURNED ERROR CODE %x\n", static_cast<unsigned>(r));
    }
    return 1;
}

bool check_parallel_packet(const uint8_t* received, size_t length) {
    if (length < kKitHeaderBytes + kLinkHeaderBytes) return false;
    const LinkHeader* h = packet_of(received);
    const uint32_t n = kit_length(received);
    return kit_status(received) == 0 && n >= kLinkHeaderBytes && n <= length - kKitHeaderBytes &&
           std::memcmp(h->tag, "TA", 2) == 0 && h->game_id == own().game_id && same_session(h);
}

// Only an entry of a player of the table, of the size asked for and whole in its packet, is
// stored: the sender's numbers are outside input.
int32_t store_parallel_entry(const uint8_t* received, size_t length, void* table,
                             int32_t entry_size, uint8_t flags[kLinkPlayers]) {
    if (!check_parallel_packet(received, length)) return kParallelPacketDropped;
    const LinkHeader* h = packet_of(received);
    if (h->type != LINK_TURN_DATA) return kParallelPacketDropped;
    if (h->turn != own().turn) return kParallelPacketOtherTurn;
    const uint32_t size = static_cast<uint32_t>(entry_size);
    if (entry_size <= 0 || size > kLinkMostEntry || h->sender_player >= kLinkPlayers ||
        h->data_length != size || kit_length(received) < kLinkHeaderBytes + size)
        return kParallelPacketDropped;
    std::memcpy(static_cast<uint8_t*>(table) + size * h->sender_player,
                received + kKitHeaderBytes + kLinkHeaderBytes, size);
    flags[h->sender_player] = 1;
    return h->sender_player;
}

int32_t receive_parallel_entries(void* table, int32_t entry_size, uint8_t received[kLinkPlayers]) {
    int32_t stored = -1;
    const uint32_t start = get_ticks();
    while (radica_status() != kKitQueueEmpty) {
        if (ticks_since(start, get_ticks()) > kReceiveTicks) {
            std::printf("TIMEOUT\n");
            break;
        }
        if (!receive_one(false)) continue;
        const int32_t r = store_parallel_entry(receive_buffer, sizeof receive_buffer, table,
                                               entry_size, received);
        if (r >= 0) stored = r;
        if (r == kParallelPacketOtherTurn &&
            packet_of(receive_buffer)->turn == static_cast<uint16_t>(own().turn + 1)) {
            std::memcpy(early_packet, receive_buffer, sizeof early_packet);
            early_packet_held = true;
        }
        // A player one turn behind gets what it missed.
        if (r == kParallelPacketOtherTurn && kept_length)
            send_turn_entry(kept_entry, kept_length, kept_turn_number,
                            "SENDING EXCHANGE INFO RETURNED ERROR CODE %x\n");
    }
    return stored;
}

namespace {

enum class PeerAsks { kNothing, kForTheKeptEntry, kNoMore };

// What the peer's packet in the receive buffer says of this station's last entry: the peer
// sends its own entry of that turn again while it lacks ours, and its entries of later turns
// once it has it.
PeerAsks what_the_peer_asks() {
    if (!check_parallel_packet(receive_buffer, sizeof receive_buffer)) return PeerAsks::kNothing;
    const LinkHeader* h = packet_of(receive_buffer);
    if (h->type != LINK_TURN_DATA || h->sender_player == own().sender_player)
        return PeerAsks::kNothing;
    if (h->turn == kept_turn_number) return PeerAsks::kForTheKeptEntry;
    return h->turn == static_cast<uint16_t>(kept_turn_number + 1) ? PeerAsks::kNoMore
                                                                  : PeerAsks::kNothing;
}

}  // namespace

// An exchange ends once this station has every entry, which does not tell it that the peer has
// this station's: a station that leaves right after it would leave the peer waiting out its
// time-out for an entry lost on the way, and playing that turn otherwise than this station did.
// So the peer's asking is answered for a while, until it has stopped.
void leave_parallel_session() {
    // An entry of the peer's next turn, come early, says that it has this station's.
    if (parallel_session.player_count <= 1 || kept_length == 0 || early_packet_held) return;
    const uint32_t start = get_ticks();
    uint32_t heard = start;
    while (ticks_since(heard, get_ticks()) <= kLeaveQuietTicks &&
           ticks_since(start, get_ticks()) <= kLeaveMostTicks) {
        if (radica_status() == kKitQueueEmpty) {
            radica_wait(kIdleMicroseconds);
            continue;
        }
        if (!receive_one(false)) continue;
        const PeerAsks asks = what_the_peer_asks();
        if (asks == PeerAsks::kNoMore) return;
        if (asks != PeerAsks::kForTheKeptEntry) continue;
        send_turn_entry(kept_entry, kept_length, kept_turn_number,
                        "SENDING EXCHANGE INFO RETURNED ERROR CODE %x\n");
        heard = get_ticks();
    }
}

// The exchange gives up on a silent peer after the exchange's time-out: its entry in the
// table is then of an earlier turn, and the caller must not take it for this turn's.
int32_t parallel_exchange_turn(void* table, int32_t entry_size) {
    if (parallel_session.player_count <= 1) {
        serve_parallel_host();
        return -1;
    }
    if (entry_size <= 0 || static_cast<uint32_t>(entry_size) > kLinkMostEntry) return -1;
    const uint32_t size = static_cast<uint32_t>(entry_size);
    const uint8_t* mine = static_cast<const uint8_t*>(table) + size * own().sender_player;
    uint8_t received[kLinkPlayers] = {};
    const char* error = "SENDING EXCHANGE INFO RETURNED ERROR CODE %x\n";
    const uint32_t start = get_ticks();
    uint32_t sent = start;
    send_turn_entry(mine, size, own().turn, error);
    uint32_t count = 1;
    if (early_packet_held) {
        early_packet_held = false;
        if (store_parallel_entry(early_packet, sizeof early_packet, table, entry_size, received) >=
            0)
            count = count_received(received);
    }
    const QuitWatch quit(start);
    while (count < parallel_session.player_count) {
        if (ticks_since(start, get_ticks()) > exchange_timeout) return kHookAbort;
        // A station on its way out, or whose player gave the wait up, waits no longer for a
        // peer that does not answer.
        if (wait_given_up(quit, link_hooks.exchange_idle)) return kHookAbort;
        if (ticks_since(sent, get_ticks()) > kTurnResendTicks) {
            send_turn_entry(mine, size, own().turn, error);
            sent = get_ticks();
            std::printf("RESENDING PACKET\n");
        }
        if (receive_parallel_entries(table, entry_size, received) >= 0)
            count = count_received(received);
        serve_parallel_host();
        if (radica_status() == kKitQueueEmpty) radica_wait(kIdleMicroseconds);
    }
    std::memcpy(kept_entry, mine, size);
    kept_turn_number = own().turn;
    kept_length = size;
    ++own().turn;
    serve_parallel_host();
    return -1;
}
