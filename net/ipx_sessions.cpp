#include "net/ipx_sessions.h"

#include <cstring>

#include "net/link_waits.h"
#include "net/transport.h"
#include "platform/host.h"
#include "shell/game_clock.h"
#include "shell/text_fields.h"

HostInformation ipx_session_header = {};

namespace {

constexpr uint32_t kIpxNameCheckTicks = 300;
constexpr uint32_t kIpxJoinTicks = 500;
constexpr uint32_t kIpxAdvertTicks = 100;
constexpr uint32_t kResendTicks = 100;
constexpr uint32_t kLostHostGrace = 800;
constexpr uint32_t kDropNoticeTicks = 200;
constexpr uint32_t kLeaveTicks = 500;
// Host information that leaves a station out, where it may be a late copy of an advert sent
// before the station joined, puts the station out only once every copy has done so this long.
constexpr uint32_t kLeftOutTicks = 50;
// Or once the station has heard nothing from its host that holds it for this long since: a
// host tells the stations it holds at least once an advert's interval, while the copies of a
// drop notice may all be read at once by a station its machine held up.
constexpr uint32_t kUnheldTicks = 3 * kIpxAdvertTicks;
// A station that leaves says so a few times over: one datagram may be lost.
constexpr int kLeaveNotices = 3;
constexpr uint8_t kSessionLocked = 2;
// Loops the layer repeats "as fast as the sends allow" send once in this many ticks, so that
// they do not flood the network.
constexpr uint32_t kRepeatTicks = 5;
constexpr uint32_t kDayTicks = 8640000;
constexpr uint32_t kNoLimit = 0xFFFFFFFF;

struct KeptPacket {
    uint8_t data[kLauncherSlotBytes];
    size_t length = 0;
};

KeptPacket kept_turn;
// The host information as it stood when the kept table went out: a station behind gets both,
// so that it takes the table with the stations that played its turn.
HostInformation kept_stations = {};
SessionHeader stashed_join;
bool join_stashed = false;
uint32_t last_advert = 0;
bool advert_due = true;
uint64_t refused_packets = 0;
// Set when a wait was cut short by the quit: the station is on its way out and exchanges no
// more turns.
bool quit_cut_exchange = false;
// Set when the host's information came during the client's last exchange: a host that
// advertises its session (or, locked, tells its stations) is there, though no table of this
// turn came from it.
bool host_heard = false;
// Set when the client's host said it leaves, in an exchange or in a look at its packets
// between them: the client waits for it no longer. A new session starts without it.
bool host_left = false;
// The host's number when this station joined: its information numbered no higher may have
// been sent before the join (before the game the number does not move), and a late or second
// copy of an advert from then does not list the station. Such information that leaves the
// station out is believed only when every copy heard over kLeftOutTicks did so, or when none
// that holds it has come for kUnheldTicks since the first; a copy that holds it clears that.
uint32_t joined_number = 0;
struct LeftOut {
    bool pending = false;
    uint32_t first = 0;    // when the first copy that left the station out came
    uint32_t last = 0;     // and the last
    HostInformation info;  // the last
};
LeftOut left_out;
// Whether the last poll took in all that had come: a poll fills the launcher's slots only.
bool read_dry = true;
// The host's advert as it stood before anyone joined, kept for tests that send it again late.
HostInformation first_advert = {};

LauncherBlock* block() {
    return launcher_block_at(launcher_block);
}

int32_t call_hook(LinkHook hook) {
    return hook ? hook() : 0;
}

uint32_t now() {
    return get_ticks();
}

// The quit ends the wait: the station is on its way out and exchanges no more turns.
bool quit_cuts(const QuitWatch& quit) {
    if (!quit.ends_wait()) return false;
    quit_cut_exchange = true;
    return true;
}

const SessionHeader& slot_header(const LauncherBlock& b, int i) {
    return *reinterpret_cast<const SessionHeader*>(b.slots[i]);
}

// Text fields of a received packet are read no further than their size.
bool same_text(const char* a, const char* b, size_t size) {
    return std::strncmp(a, b, size) == 0;
}

bool same_node(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, 6) == 0;
}

// A station's packets come from its own address: a copy of them sent from anywhere else
// (whatever its header says) is not taken, nor is one cut short of its layout.
bool slot_packet_is_acceptable(const LauncherBlock& b, int i) {
    const LauncherArrival& arrival = launcher_arrival(i);
    return session_packet_is_sound(b.slots[i], arrival.length) &&
           same_node(slot_header(b, i).sender_node, arrival.node);
}

// A flagged slot is looked at once: the flag is cleared, and an unsound packet is counted and
// passed over. True when slot i held a new, sound packet.
bool take_new_packet(LauncherBlock& b, int i) {
    if (!b.new_packet[i]) return false;
    b.new_packet[i] = 0;
    if (slot_packet_is_acceptable(b, i)) return true;
    ++refused_packets;
    return false;
}

template <typename Visit>
void each_new_packet(LauncherBlock& b, Visit visit) {
    for (int i = 1; i < kLauncherSlots; ++i)
        if (take_new_packet(b, i)) visit(slot_header(b, i), b.slots[i] + sizeof(SessionHeader));
}

bool is_own_session_packet(const SessionHeader& h) {
    return same_text(h.session_name, ipx_session_header.header.session_name, kSessionNameBytes) &&
           h.game_id == ipx_session_header.header.game_id;
}

bool station_present(uint8_t station) {
    return station < kMaxStations && ipx_session_header.stations[station].present;
}

// A packet that claims a station must come from that station's address.
bool from_station(const SessionHeader& h, uint8_t station) {
    return h.sender_station == station && station_present(station) &&
           same_node(h.sender_node, ipx_session_header.stations[station].node);
}

void note_poll(const LauncherBlock& b) {
    read_dry = !b.new_packet[kLauncherSlots - 1];
}

void poll_launcher(LauncherBlock& b) {
    call_launcher(b, LAUNCHER_POLL);
    note_poll(b);
}

// The packets that came in since the last poll, taken from slot `from` on. Returns the first
// host information of the game, with `from` past it, or null when none is left.
const HostInformation* next_host_information(LauncherBlock& b, int& from, uint16_t game_id) {
    while (from < kLauncherSlots) {
        const int i = from++;
        if (!take_new_packet(b, i)) continue;
        const auto* info = reinterpret_cast<const HostInformation*>(b.slots[i]);
        if (info->header.type == SESSION_HOST_INFO && info->header.game_id == game_id) return info;
    }
    return nullptr;
}

size_t put_in_slot_zero(LauncherBlock& b, uint8_t type, const void* data, size_t length) {
    SessionHeader& h = ipx_session_header.header;
    h.type = type;
    h.sender_station = b.own_station;
    h.player_count = ipx_session_header.player_count;
    std::memcpy(b.slots[0], &h, sizeof h);
    if (length) std::memcpy(b.slots[0] + sizeof h, data, length);
    b.length = static_cast<uint16_t>(sizeof h + length);
    return b.length;
}

void set_destination(LauncherBlock& b, const StationRecord& r) {
    std::memcpy(b.destination_network, r.network, 4);
    std::memcpy(b.destination_node, r.node, 6);
}

void send_to_station(uint8_t station, const void* data, size_t length, uint8_t type,
                     bool then_poll) {
    LauncherBlock* b = block();
    if (!b || !station_present(station)) return;
    put_in_slot_zero(*b, type, data, length);
    set_destination(*b, ipx_session_header.stations[station]);
    call_launcher(*b, then_poll ? LAUNCHER_SEND_AND_POLL : LAUNCHER_SEND);
    if (then_poll) note_poll(*b);
}

// The own host information as it goes out. While the host gathers a turn its number is
// already one up; the host information goes out with the number between exchanges, which a
// joining station builds on, and by which a station tells a late copy from a current one.
HostInformation outgoing_host_information(const LauncherBlock& b, bool gathering) {
    ipx_session_header.header.type = SESSION_HOST_INFO;
    ipx_session_header.header.sender_station = b.own_station;
    ipx_session_header.header.player_count = ipx_session_header.player_count;
    HostInformation info = ipx_session_header;
    if (gathering) --info.header.number;
    return info;
}

void send_host_information(LauncherBlock& b, uint8_t command, bool gathering) {
    const HostInformation info = outgoing_host_information(b, gathering);
    std::memcpy(b.slots[0], &info, sizeof info);
    b.length = sizeof info;
    call_launcher(b, command);
    last_advert = now();
    advert_due = false;
}

void broadcast_host_information(LauncherBlock& b, bool gathering = false) {
    send_host_information(b, LAUNCHER_BROADCAST, gathering);
}

// The launcher's address list names every other station of the session.
void list_other_stations(LauncherBlock& b) {
    auto* list = reinterpret_cast<LauncherAddress*>(reinterpret_cast<uint8_t*>(&b) +
                                                    kLauncherAddressListOffset);
    uint8_t count = 0;
    for (uint8_t s = 0; s < kMaxStations; ++s) {
        if (!station_present(s) || s == b.own_station) continue;
        std::memcpy(list[count].network, ipx_session_header.stations[s].network, 4);
        std::memcpy(list[count].node, ipx_session_header.stations[s].node, 6);
        list[count].value = 0;
        ++count;
    }
    b.list_count = count;
}

void broadcast_table(LauncherBlock& b, const void* data, size_t length, uint8_t type) {
    put_in_slot_zero(b, type, data, length);
    list_other_stations(b);
    call_launcher(b, LAUNCHER_LIST_SEND);
}

// A station behind gets the kept table with the stations it was gathered from. A host that
// leaves sends the table alone to a station that does not ask: its host information would be
// heard as a session still there by a station back on its link set-up.
void resend_last_turn_packet(uint8_t station, bool with_stations) {
    LauncherBlock* b = block();
    if (!b || kept_turn.length == 0 || !station_present(station)) return;
    set_destination(*b, ipx_session_header.stations[station]);
    if (with_stations) {
        std::memcpy(b->slots[0], &kept_stations, sizeof kept_stations);
        b->length = sizeof kept_stations;
        call_launcher(*b, LAUNCHER_SEND);
    }
    std::memcpy(b->slots[0], kept_turn.data, kept_turn.length);
    b->length = static_cast<uint16_t>(kept_turn.length);
    call_launcher(*b, LAUNCHER_SEND);
}

void clear_session() {
    const uint16_t game_id = ipx_session_header.header.game_id;
    std::memset(&ipx_session_header, 0, sizeof ipx_session_header);
    ipx_session_header.header.game_id = game_id;
    kept_turn.length = 0;
    join_stashed = false;
    advert_due = true;
    quit_cut_exchange = false;
    host_left = false;
    joined_number = 0;
    left_out.pending = false;
}

void take_station_table(const HostInformation& info) {
    for (int s = 0; s < kMaxStations; ++s) {
        StationRecord& r = ipx_session_header.stations[s];
        r = info.stations[s];
        r.name[kNameBytes - 1] = 0;
        r.present = r.present ? 1 : 0;
    }
    ipx_session_header.player_count = info.player_count;
    ipx_session_header.max_players = info.max_players;
}

void add_ipx_player(const SessionHeader& join) {
    join_stashed = false;
    HostInformation& s = ipx_session_header;
    if (s.player_count >= s.max_players || s.player_count >= kMaxStations) return;
    for (const StationRecord& r : s.stations)
        if (r.present && same_node(r.node, join.sender_node)) return;
    for (StationRecord& r : s.stations) {
        if (r.present) continue;
        std::memcpy(r.network, join.sender_network, 4);
        std::memcpy(r.node, join.sender_node, 6);
        copy_text(r.name, join.player_name, kNameBytes);
        r.present = 1;
        ++s.player_count;
        // The new station learns its number from the next host information: at once.
        advert_due = true;
        return;
    }
}

// A station of the session that says it leaves is dropped; the others learn it from the host
// information that follows at once. True when a station was dropped.
bool take_leave_notice(const LauncherBlock& b, const SessionHeader& h) {
    if (h.type != SESSION_LEAVE || !is_own_session_packet(h) || h.sender_station == b.own_station ||
        !from_station(h, h.sender_station))
        return false;
    remove_ipx_player(h.sender_station);
    advert_due = true;
    return true;
}

void stash_join(const SessionHeader& h) {
    if (join_stashed) return;
    stashed_join = h;
    join_stashed = true;
}

// While the host exchanges, or while its session is locked before the game, a join waits for
// the service after it (none is taken while locked); a station that says it leaves is dropped.
// True when a station was dropped.
bool take_join_or_leave(const LauncherBlock& b, const SessionHeader& h, bool joins_wanted) {
    if (h.type != SESSION_JOIN) return take_leave_notice(b, h);
    if (joins_wanted) stash_join(h);
    return false;
}

void accept_ipx_joins(LauncherBlock& b) {
    poll_launcher(b);
    each_new_packet(b, [&b](const SessionHeader& h, const uint8_t*) {
        if (h.type == SESSION_JOIN && ipx_session_header.player_count < kMaxStations)
            add_ipx_player(h);
        else
            take_leave_notice(b, h);
    });
}

void advertise_if_due(LauncherBlock& b, bool gathering = false) {
    if (advert_due || ticks_since(last_advert, now()) > kIpxAdvertTicks)
        broadcast_host_information(b, gathering);
}

bool is_host(const LauncherBlock& b) {
    return b.session_state != 0 && b.own_station == b.host_station;
}

void say_this_station_leaves(LauncherBlock& b) {
    for (int i = 0; i < kLeaveNotices; ++i) {
        if (is_host(b))
            broadcast_table(b, nullptr, 0, SESSION_LEAVE);
        else
            send_to_station(b.host_station, nullptr, 0, SESSION_LEAVE, false);
    }
}

// The stations still in the session learn of a drop the host made while it gathers before the
// table of the turn reaches them, so that all of them drop the station in this turn. A few
// copies go: one may be lost (and a station that misses them all asks for the table again, which
// comes with the stations it was gathered from).
void tell_stations_of_drop(LauncherBlock& b) {
    list_other_stations(b);
    for (int i = 0; i < kLeaveNotices; ++i) send_host_information(b, LAUNCHER_LIST_SEND, true);
}

// The host information goes to the stations of the session alone.
void tell_stations(LauncherBlock& b, bool gathering) {
    list_other_stations(b);
    send_host_information(b, LAUNCHER_LIST_SEND, gathering);
}

// The stations a gathering dropped, by their records.
struct DroppedStations {
    StationRecord records[kMaxStations];
    int count = 0;
};

// A dropped station hears of it from the host information that no longer holds it: a few
// copies, as a time-out's drop notice goes out.
void tell_dropped_stations(LauncherBlock& b, const DroppedStations& dropped) {
    for (int k = 0; k < dropped.count; ++k) {
        set_destination(b, dropped.records[k]);
        for (int i = 0; i < kLeaveNotices; ++i) send_host_information(b, LAUNCHER_SEND, true);
    }
}

// A time-out's drop notice. An open session's goes to every station on the socket, as its
// advert does. A locked session is not advertised: its notice goes to its stations, and to the
// dropped ones in two rounds a second apart. A dropped station that reads them apart knows it is
// out once it has the second; one its machine held up reads both at once and knows it from its
// host's silence after them. Back on its link set-up, it hears no session in them.
class DropNotice {
  public:
    explicit DropNotice(const DroppedStations& dropped) : dropped_(dropped) {}

    void tell(LauncherBlock& b, uint32_t since_start) {
        if (b.session_state != kSessionLocked) {
            broadcast_host_information(b, true);
            return;
        }
        tell_stations(b, true);
        if (rounds_ < 2 && since_start >= rounds_ * kDroppedRoundTicks) {
            tell_dropped_stations(b, dropped_);
            ++rounds_;
        }
    }

  private:
    static constexpr uint32_t kDroppedRoundTicks = 2 * kLeftOutTicks;
    const DroppedStations& dropped_;
    int rounds_ = 0;
};

// The host drops every station whose entry did not come, and tells the others for a while.
// What comes meanwhile is not lost: a join waits for the end of the exchange, and a station
// that says it leaves is dropped in this turn as well, the others told before the table goes.
int32_t give_up_gathering(LauncherBlock& b, const bool received[kMaxStations]) {
    DroppedStations dropped;
    for (uint8_t s = 0; s < kMaxStations; ++s) {
        if (s == b.host_station || !station_present(s) || received[s]) continue;
        dropped.records[dropped.count++] = ipx_session_header.stations[s];
        remove_ipx_player(s);
    }
    const uint32_t start = now();
    QuitWatch quit(start);
    DropNotice notice(dropped);
    uint32_t last = 0;
    bool first = true;
    while (ticks_since(start, now()) < kDropNoticeTicks && !quit_cuts(quit)) {
        if (first || ticks_since(last, now()) >= kRepeatTicks) {
            notice.tell(b, ticks_since(start, now()));
            last = now();
            first = false;
        }
        poll_launcher(b);
        bool dropped = false;
        each_new_packet(b, [&b, &dropped](const SessionHeader& h, const uint8_t*) {
            if (is_own_session_packet(h)) dropped |= take_join_or_leave(b, h, true);
        });
        if (dropped) tell_stations_of_drop(b);
    }
    return -1;
}

// A station that lost the table of the last turn asks for it again with its entry of that
// turn, once a second by its own clock. Every ask is answered, the first at once and each
// station's apart from the others'; the gap, shorter than the pace of the asks, only keeps a
// burst of copies to one answer. (One gap shared by every station, counted from the start of
// the gathering and as long as the pace of the asks, left such a station unanswered for
// seconds at a time: the asks of one station crowded out another's, and the host's clock,
// which runs only while it waits, takes a client's second for a little less.) A station whose
// entry has not come for a second gets the table unasked as well: its asks may be lost too.
class KeptTableResends {
  public:
    explicit KeptTableResends(uint32_t start) {
        for (uint32_t& t : last_) t = start;
    }

    void answer(uint8_t station) {
        if (!sent_[station] || since(station) >= kGapTicks) send(station);
    }

    void send_unasked(const bool received[kMaxStations]) {
        for (uint8_t s = 0; s < kMaxStations; ++s)
            if (!received[s] && station_present(s) && since(s) >= kResendTicks) send(s);
    }

  private:
    static constexpr uint32_t kGapTicks = kResendTicks / 2;

    uint32_t since(uint8_t station) const { return ticks_since(last_[station], now()); }

    void send(uint8_t station) {
        resend_last_turn_packet(station, true);
        sent_[station] = true;
        last_[station] = now();
    }

    bool sent_[kMaxStations] = {};
    uint32_t last_[kMaxStations];
};

// The present stations whose entry of the turn has come.
int count_received(const bool received[kMaxStations]) {
    int n = 0;
    for (uint8_t s = 0; s < kMaxStations; ++s) n += received[s] && station_present(s);
    return n;
}

int32_t ipx_gather_turn(LauncherBlock& b, uint8_t* table, size_t entry) {
    bool received[kMaxStations] = {};
    received[b.own_station] = true;
    int received_count = 1;
    int32_t result = 1;
    const uint32_t start = now();
    QuitWatch quit(start);
    KeptTableResends resends(start);
    uint32_t told = start;
    const uint32_t turn = ipx_session_header.header.number;
    while (received_count < ipx_session_header.player_count) {
        if (exchange_timeout != kNoLimit && ticks_since(start, now()) > exchange_timeout)
            return give_up_gathering(b, received);
        if (quit_cuts(quit)) return kHookAbort;
        resends.send_unasked(received);
        poll_launcher(b);
        bool dropped = false;
        each_new_packet(b, [&](const SessionHeader& h, const uint8_t* body) {
            if (!is_own_session_packet(h)) return;
            if (h.type == SESSION_TURN_DATA && from_station(h, h.sender_station)) {
                if (h.number == turn) {
                    if (received[h.sender_station]) return;
                    std::memcpy(table + h.sender_station * entry, body, entry);
                    received[h.sender_station] = true;
                    ++received_count;
                } else {
                    resends.answer(h.sender_station);
                }
            } else {
                dropped |= take_join_or_leave(b, h, true);
            }
        });
        // A station that leaves is waited for no longer: not for a time-out either.
        if (dropped) {
            result = -1;
            tell_stations_of_drop(b);
            received_count = count_received(received);
        }
        // Joins wait for the end of the exchange; the advertisement goes on. The stations of a
        // locked session hear from their host as often while it gathers for long.
        if (b.session_state == 1) {
            advertise_if_due(b, true);
        } else if (ticks_since(told, now()) > kIpxAdvertTicks) {
            tell_stations(b, true);
            told = now();
        }
        // The player gives the wait up (no table goes out for the unfinished turn).
        if (call_hook(link_hooks.exchange_idle) == kHookAbort) return kHookAbort;
    }
    return result;
}

// The host information holds this station where the session put it.
bool holds_station(const HostInformation& info, const LauncherBlock& b) {
    const StationRecord& own = info.stations[b.own_station];
    return own.present && same_node(own.node, b.own_record.node);
}

bool holds_own_station(const LauncherBlock& b) {
    return holds_station(ipx_session_header, b);
}

void note_left_out(const HostInformation& info) {
    if (!left_out.pending) left_out.first = now();
    left_out.pending = true;
    left_out.last = now();
    left_out.info = info;
}

// The client's table follows its host's information. Information that leaves this station out
// and may have been sent before it joined waits, to be judged once the station has read all
// that came (take_left_out_if_believed); one copy that lists the station clears it.
void take_host_information(const LauncherBlock& b, const HostInformation& info) {
    if (!holds_station(info, b) && info.header.number <= joined_number) {
        note_left_out(info);
        return;
    }
    left_out.pending = false;
    take_station_table(info);
}

// A copy of the host's information older than the turn the client waits for (the host sends
// it with the number before the turn it gathers) says nothing of the stations now: a datagram
// may come late, or twice.
bool is_late_host_information(const SessionHeader& h) {
    return uint64_t{h.number} + 1 < ipx_session_header.header.number;
}

// Host information that left this station out, and may have been a late copy, is believed when
// every copy heard over kLeftOutTicks did so, or once nothing from the host has held the station
// for kUnheldTicks since the first. The station judges it after each look at what came, whether
// a copy came or not (all of them may have come at once, and nothing after), once it has read
// all that came: the host's word that holds it may wait behind them. Such information is
// forgotten once the turns have moved past it. True when the station took it.
bool take_left_out_if_believed() {
    if (!left_out.pending || !read_dry) return false;
    if (is_late_host_information(left_out.info.header)) {
        left_out.pending = false;
        return false;
    }
    const bool every_copy = ticks_since(left_out.first, left_out.last) >= kLeftOutTicks;
    if (!every_copy && ticks_since(left_out.first, now()) < kUnheldTicks) return false;
    left_out.pending = false;
    take_station_table(left_out.info);
    return true;
}

// What a client's look at the last poll brought from its host.
struct FromHost {
    bool table = false;       // the table of the current turn, copied
    uint8_t table_count = 0;  // the stations the host gathered it from
};

// Host information first, so that a drop the host made is known before its table is used.
FromHost receive_turn_table(LauncherBlock& b, uint8_t* table, size_t total) {
    FromHost got;
    const uint8_t host = b.host_station;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i < kLauncherSlots; ++i) {
            if (!b.new_packet[i]) continue;
            const SessionHeader& h = slot_header(b, i);
            const bool type_of_pass =
                pass == 0 ? h.type == SESSION_HOST_INFO : h.type != SESSION_HOST_INFO;
            if (!type_of_pass) continue;
            b.new_packet[i] = 0;
            if (!slot_packet_is_acceptable(b, i)) {
                ++refused_packets;
                continue;
            }
            if (!is_own_session_packet(h) || !from_station(h, host)) continue;
            const uint8_t* body = b.slots[i] + sizeof(SessionHeader);
            if (h.type == SESSION_HOST_INFO) {
                if (is_late_host_information(h)) continue;
                take_host_information(b, *reinterpret_cast<const HostInformation*>(b.slots[i]));
                host_heard = true;
            } else if (h.type == SESSION_LEAVE) {
                host_left = true;
                host_heard = false;
            } else if (h.type == SESSION_TURN_DATA &&
                       h.number == ipx_session_header.header.number) {
                std::memcpy(table, body, total);
                got.table = true;
                got.table_count = h.player_count;
            }
        }
    }
    // A table of this turn came to this station: its host holds it, whatever came before.
    if (!got.table) take_left_out_if_believed();
    return got;
}

int count_present(const uint8_t present[kMaxStations]) {
    int n = 0;
    for (int s = 0; s < kMaxStations; ++s) n += present[s];
    return n;
}

// The host's service at the end of every exchange, and between exchanges.
void serve_host(LauncherBlock& b) {
    if (b.session_state != 1 || !is_host(b)) return;
    advertise_if_due(b);
    if (ipx_session_header.player_count == 1) {
        accept_ipx_joins(b);
    } else if (join_stashed) {
        add_ipx_player(stashed_join);
    }
    // A station just taken learns its number at once.
    if (advert_due) broadcast_host_information(b);
}

void tell_locked_stations_if_due(LauncherBlock& b) {
    if (b.session_state == kSessionLocked && advert_due) tell_stations(b, false);
}

// Between exchanges, before the game begins, the host hears the stations of its session: a
// join waits for the next service, as one that comes during an exchange does, and a station
// that leaves is dropped. A locked session is no longer advertised, but its stations still
// hear from their host as often, or they would take it for gone.
void hear_stations(LauncherBlock& b) {
    const bool locked = b.session_state == kSessionLocked;
    if (locked && ticks_since(last_advert, now()) > kIpxAdvertTicks) advert_due = true;
    tell_locked_stations_if_due(b);
    poll_launcher(b);
    each_new_packet(b, [&b, locked](const SessionHeader& h, const uint8_t*) {
        take_join_or_leave(b, h, !locked);
    });
    if (!locked && advert_due) broadcast_host_information(b);
    // A station dropped here is known to the others at once, locked or not.
    tell_locked_stations_if_due(b);
}

// A host that leaves sends its last table to its stations again and again for a while, so
// that each completes the last turn. Its host information goes only to a station that asks
// for that table with its entry of the turn (it missed the host's word of a drop in it), not
// with every copy: a station back on its link set-up would take it for a session still there.
void send_last_turn_while_leaving(LauncherBlock& b) {
    const uint32_t start = now();
    KeptTableResends answers(start);
    // A program that quits leaves within the grace; the sweeps it makes meanwhile still bring
    // the last turn to the stations that answer.
    const uint32_t leave_ticks = host_quit_requested() ? kQuitGraceTicks : kLeaveTicks;
    // The turn of the kept table: a host whose window closed while it gathered the next turn
    // has counted that turn already.
    const uint32_t turn = reinterpret_cast<const SessionHeader*>(kept_turn.data)->number;
    while (ticks_since(start, now()) < leave_ticks) {
        for (uint8_t k = 0; k < kMaxStations; ++k)
            if (k != b.own_station) resend_last_turn_packet(k, false);
        call_hook(link_hooks.player_removed);
        // One sweep every few ticks, not as fast as the sends allow.
        const uint32_t sweep = now();
        while (ticks_since(sweep, now()) < kRepeatTicks) {
            poll_launcher(b);
            each_new_packet(b, [&answers, turn](const SessionHeader& h, const uint8_t*) {
                if (h.type == SESSION_TURN_DATA && h.number == turn && is_own_session_packet(h) &&
                    from_station(h, h.sender_station))
                    answers.answer(h.sender_station);
            });
        }
    }
}

// Whether the slots hold, unread, something this station's host sent it (from its own address).
bool host_packet_in_slots(const LauncherBlock& b) {
    for (int i = 1; i < kLauncherSlots; ++i) {
        if (!b.new_packet[i] || !slot_packet_is_acceptable(b, i)) continue;
        const SessionHeader& h = slot_header(b, i);
        if (is_own_session_packet(h) && from_station(h, b.host_station)) return true;
    }
    return false;
}

// Whether something of its host's waits unread for this station: what the last poll brought is
// looked at before a new poll, which would put it out of the slots.
bool host_packet_waiting(LauncherBlock& b) {
    if (host_packet_in_slots(b)) return true;
    poll_launcher(b);
    return host_packet_in_slots(b);
}

int32_t client_exchange(LauncherBlock& b, uint8_t* table, size_t entry) {
    uint32_t start = now();
    QuitWatch quit(start);
    uint32_t last_send = start;
    uint8_t before[kMaxStations];
    get_ipx_present_stations(before);
    host_heard = false;
    send_to_station(b.host_station, table + b.own_station * entry, entry, SESSION_TURN_DATA, true);
    int32_t result = 1;
    bool asked_again = false;
    for (;;) {
        if (exchange_timeout != kNoLimit &&
            ticks_since(start, now()) > exchange_timeout + kLostHostGrace) {
            // A station held up past the wait (its machine stopped a while) reads what its host
            // sent meanwhile before it takes the host for lost: the host's word may be that it
            // dropped this station. The wait starts again from what came.
            if (!host_packet_waiting(b)) return kHostLost;
            start = now();
        }
        if (quit_cuts(quit)) return kHookAbort;
        const FromHost got = receive_turn_table(b, table, entry * kMaxStations);
        uint8_t after[kMaxStations];
        get_ipx_present_stations(after);
        // A table gathered from other stations than this one holds present came before the
        // host's word of a drop (lost or late): the table is taken with that word, which comes
        // with the table again when the station asks, so that every station drops a station in
        // the same turn. A table of this turn that came is played even when the host's word
        // that it leaves came with it: its leave counts from the next exchange, so that this
        // station ends on the same turn as the others.
        const bool playable =
            got.table && station_present(b.own_station) && got.table_count == count_present(after);
        if (playable) {
            ipx_session_header.player_count = got.table_count;
            if (count_present(after) < count_present(before)) result = -1;
            break;
        }
        // A host that leaves says so: it is lost at once, not at the end of the wait.
        if (host_left) return kHostLost;
        // The host dropped this station: it plays no further turn.
        if (!station_present(b.own_station)) return -1;
        // A table that cannot be taken yet is asked for again at once, the first time: the
        // host answers with the word the station missed (a host that leaves, in the little
        // while it still sends its last table, too).
        const bool ask_now = got.table && !asked_again;
        if (ask_now || ticks_since(last_send, now()) > kResendTicks) {
            send_to_station(b.host_station, table + b.own_station * entry, entry, SESSION_TURN_DATA,
                            false);
            last_send = now();
            asked_again |= got.table;
        } else {
            poll_launcher(b);
        }
        // The player gives the wait up: the station stays on this turn.
        if (call_hook(link_hooks.exchange_idle) == kHookAbort) return kHookAbort;
    }
    ++ipx_session_header.header.number;
    return result;
}

}  // namespace

uint32_t ticks_since(uint32_t since, uint32_t now_ticks) {
    if (now_ticks >= since) return now_ticks - since;
    // The tick count starts again at midnight.
    if (since < kDayTicks) return now_ticks + kDayTicks - since;
    return now_ticks - since;
}

bool session_packet_is_sound(const uint8_t* data, size_t length) {
    if (length < sizeof(SessionHeader)) return false;
    const auto& h = *reinterpret_cast<const SessionHeader*>(data);
    if (h.tag[0] != 'T' || h.tag[1] != 'A') return false;
    if (h.type < SESSION_HOST_INFO || h.type > SESSION_LEAVE) return false;
    if (h.sender_station >= kMaxStations || h.player_count > kMaxStations) return false;
    if (h.type != SESSION_HOST_INFO) return true;
    if (length < sizeof(HostInformation)) return false;
    const auto& info = *reinterpret_cast<const HostInformation*>(data);
    if (info.player_count > kMaxStations || info.max_players > kMaxStations) return false;
    // The sender must be among the stations it lists.
    return info.stations[h.sender_station].present != 0;
}

uint64_t ipx_refused_packets() {
    return refused_packets;
}

void open_ipx_socket(uint16_t socket) {
    LauncherBlock* b = block();
    if (!b) return;
    b->socket = socket;
    call_launcher(*b, LAUNCHER_OPEN_SOCKET);
}

void close_ipx_socket(uint16_t socket) {
    LauncherBlock* b = block();
    if (!b) return;
    if (b->session_state != 0) remove_ipx_player(b->own_station);
    b->socket = socket;
    call_launcher(*b, LAUNCHER_CLOSE_SOCKET);
    for (int i = 0; i < 40; ++i) poll_launcher(*b);
}

int32_t host_ipx_session(const char* session_name, const char* player_name) {
    LauncherBlock* b = block();
    if (!b || b->session_state != 0) return -1;
    char name[kSessionNameBytes];
    copy_text(name, session_name, sizeof name);
    const uint16_t game_id = ipx_session_header.header.game_id;
    const uint32_t start = now();
    while (ticks_since(start, now()) < kIpxNameCheckTicks) {
        poll_launcher(*b);
        bool taken = false;
        each_new_packet(*b, [&](const SessionHeader& h, const uint8_t*) {
            if (h.type == SESSION_HOST_INFO && h.game_id == game_id &&
                same_text(h.session_name, name, sizeof name))
                taken = true;
        });
        if (taken) return -1;
        if (call_hook(link_hooks.host_search) == kHookAbort) return kHookAbort;
    }
    copy_text(b->own_record.name, player_name, kNameBytes);
    b->own_record.present = 1;
    const uint8_t max_players = ipx_session_header.max_players;
    clear_session();
    SessionHeader& h = ipx_session_header.header;
    std::memcpy(h.tag, "TA", 2);
    h.type = SESSION_HOST_INFO;
    std::memcpy(h.sender_node, b->own_record.node, 6);
    std::memcpy(h.sender_network, b->own_record.network, 4);
    std::memcpy(h.session_name, name, sizeof name);
    copy_text(h.player_name, player_name, kNameBytes);
    ipx_session_header.stations[0] = b->own_record;
    ipx_session_header.max_players =
        max_players >= 1 && max_players <= kMaxStations ? max_players : kMaxStations;
    b->session_state = 1;
    b->own_station = 0;
    b->host_station = 0;
    ipx_session_header.player_count = 1;
    h.number = 0;
    first_advert = outgoing_host_information(*b, false);
    return 1;
}

int32_t join_ipx_session(const HostInformation& host, const char* player_name) {
    LauncherBlock* b = block();
    if (!b || b->session_state != 0) return -1;
    SessionHeader request = {};
    std::memcpy(request.tag, "TA", 2);
    request.game_id = ipx_session_header.header.game_id;
    request.type = SESSION_JOIN;
    copy_text(request.player_name, player_name, kNameBytes);
    std::memcpy(request.session_name, host.header.session_name, kSessionNameBytes - 1);
    std::memcpy(request.sender_node, b->own_record.node, 6);
    std::memcpy(request.sender_network, b->own_record.network, 4);
    StationRecord host_record = host.stations[0];
    std::memcpy(host_record.node, host.header.sender_node, 6);
    std::memcpy(host_record.network, host.header.sender_network, 4);
    const uint32_t start = now();
    uint32_t last_send = 0;
    bool sent = false;
    int accepted = -1;
    HostInformation reply = {};
    while (accepted < 0 && ticks_since(start, now()) <= kIpxJoinTicks) {
        // The request goes out again every few ticks, not on every pass.
        if (!sent || ticks_since(last_send, now()) >= kRepeatTicks) {
            std::memcpy(b->slots[0], &request, sizeof request);
            b->length = sizeof request;
            set_destination(*b, host_record);
            call_launcher(*b, LAUNCHER_SEND);
            last_send = now();
            sent = true;
        }
        poll_launcher(*b);
        for (int from = 1; accepted < 0;) {
            const HostInformation* info = next_host_information(*b, from, request.game_id);
            if (info == nullptr) break;
            if (!same_text(info->header.session_name, request.session_name, kSessionNameBytes) ||
                !same_node(info->header.sender_node, host_record.node))
                continue;
            for (int s = 0; s < kMaxStations; ++s) {
                if (info->stations[s].present &&
                    same_node(info->stations[s].node, request.sender_node)) {
                    accepted = s;
                    reply = *info;
                    break;
                }
            }
        }
        if (accepted < 0 && call_hook(link_hooks.join_search) == kHookAbort) return kHookAbort;
    }
    if (accepted < 0) return -1;
    clear_session();
    SessionHeader& h = ipx_session_header.header;
    std::memcpy(h.tag, "TA", 2);
    h.game_id = request.game_id;
    h.type = 0;
    std::memcpy(h.sender_node, b->own_record.node, 6);
    std::memcpy(h.sender_network, b->own_record.network, 4);
    copy_text(h.player_name, player_name, kNameBytes);
    std::memcpy(h.session_name, reply.header.session_name, kSessionNameBytes - 1);
    b->own_station = static_cast<uint8_t>(accepted);
    b->host_station = reply.header.sender_station;
    take_station_table(reply);
    joined_number = reply.header.number;
    // Between exchanges a client is one turn ahead of the host, whose number the host
    // information carries: a joining station starts one higher, as the others stand.
    h.number = reply.header.number + 1;
    b->session_state = 1;
    return 1;
}

int32_t list_ipx_sessions(HostInformation* records, int32_t most) {
    LauncherBlock* b = block();
    if (!b || b->session_state != 0) return -1;
    int32_t count = 0;
    poll_launcher(*b);
    for (int from = 1; count < most;) {
        const HostInformation* found =
            next_host_information(*b, from, ipx_session_header.header.game_id);
        if (found == nullptr) break;
        const HostInformation& info = *found;
        int32_t at = count;
        for (int32_t k = 0; k < count; ++k)
            if (same_node(records[k].header.sender_node, info.header.sender_node)) at = k;
        records[at] = info;
        records[at].header.session_name[kSessionNameBytes - 1] = 0;
        records[at].header.player_name[kNameBytes - 1] = 0;
        if (at == count) ++count;
    }
    return count;
}

bool ipx_send_first_advert_again() {
    LauncherBlock* b = block();
    if (!b || !is_host(*b) || ipx_session_header.player_count <= 1) return false;
    std::memcpy(b->slots[0], &first_advert, sizeof first_advert);
    b->length = sizeof first_advert;
    list_other_stations(*b);
    call_launcher(*b, LAUNCHER_LIST_SEND);
    return true;
}

void accept_ipx_joins() {
    LauncherBlock* b = block();
    if (b && b->session_state == 1 && is_host(*b)) accept_ipx_joins(*b);
}

void serve_ipx_host() {
    LauncherBlock* b = block();
    if (!b || !is_host(*b)) return;
    serve_host(*b);
    if (ipx_session_header.player_count > 1) hear_stations(*b);
}

int32_t serve_ipx_client() {
    LauncherBlock* b = block();
    if (!b || b->session_state == 0 || is_host(*b)) return 1;
    poll_launcher(*b);
    int32_t in_session = 1;
    each_new_packet(*b, [&b, &in_session](const SessionHeader& h, const uint8_t*) {
        if (in_session != 1 || !is_own_session_packet(h) || !from_station(h, b->host_station))
            return;
        if (h.type == SESSION_LEAVE) {
            host_left = true;
            in_session = kHostLost;
        } else if (h.type == SESSION_HOST_INFO && !is_late_host_information(h)) {
            take_host_information(*b, reinterpret_cast<const HostInformation&>(h));
            if (!holds_own_station(*b)) in_session = kDroppedFromSession;
        }
    });
    if (in_session == 1 && take_left_out_if_believed() && !holds_own_station(*b))
        in_session = kDroppedFromSession;
    return in_session;
}

void remove_ipx_player(uint8_t station) {
    LauncherBlock* b = block();
    if (!b || station >= kMaxStations) return;
    if (station != b->own_station) {
        HostInformation& s = ipx_session_header;
        // The count is that of the present records: a station gone already is not counted off
        // again.
        if (s.player_count != 0 && station_present(station)) {
            --s.player_count;
            std::memset(&s.stations[station], 0, sizeof s.stations[station]);
        }
        if (station == b->host_station) {
            for (uint8_t k = 0; k < kMaxStations; ++k) {
                if (station_present(k)) {
                    b->host_station = k;
                    break;
                }
            }
            kept_turn.length = 0;
            if (b->own_station == b->host_station && s.header.number != 0) --s.header.number;
        }
        call_hook(link_hooks.player_removed);
        return;
    }
    if (is_host(*b) && ipx_session_header.player_count > 1 && kept_turn.length)
        send_last_turn_while_leaving(*b);
    // A client leaves at once; its host hears of it. A host tells its stations, which then
    // wait for it no longer.
    if (b->session_state != 0) say_this_station_leaves(*b);
    b->session_state = 0;
    b->own_station = 0;
    b->host_station = 0;
    clear_session();
}

void lock_ipx_session() {
    LauncherBlock* b = block();
    if (b && b->session_state != 0) b->session_state = 2;
}

void unlock_ipx_session() {
    LauncherBlock* b = block();
    if (b && b->session_state != 0) b->session_state = 1;
}

int32_t get_ipx_own_station() {
    const LauncherBlock* b = block();
    return b && b->session_state ? b->own_station : -1;
}

int32_t get_ipx_host_station() {
    const LauncherBlock* b = block();
    return b && b->session_state ? b->host_station : -1;
}

uint8_t get_ipx_session_state() {
    const LauncherBlock* b = block();
    return b ? b->session_state : 0;
}

int32_t get_ipx_player_name(char* buffer, uint8_t station) {
    if (!station_present(station)) return -1;
    std::memcpy(buffer, ipx_session_header.stations[station].name, kNameBytes);
    buffer[kNameBytes - 1] = 0;
    return 1;
}

bool ipx_host_heard_in_exchange() {
    return host_heard;
}

void get_ipx_present_stations(uint8_t present[kMaxStations]) {
    for (uint8_t s = 0; s < kMaxStations; ++s) present[s] = station_present(s) ? 1 : 0;
}

int32_t ipx_receive_turn_table(void* table, int32_t total_length) {
    LauncherBlock* b = block();
    if (!b || b->session_state == 0 || total_length <= 0 ||
        total_length > kMaxTurnEntry * kMaxStations)
        return 0;
    const FromHost got =
        receive_turn_table(*b, static_cast<uint8_t*>(table), static_cast<size_t>(total_length));
    if (!got.table) return 0;
    ipx_session_header.player_count = got.table_count;
    return 1;
}

int32_t ipx_exchange_turn(void* table, int32_t entry_size) {
    LauncherBlock* b = block();
    if (!b || b->session_state == 0 || ipx_session_header.player_count <= 1) return 1;
    if (entry_size <= 0 || entry_size > kMaxTurnEntry) return -1;
    auto* bytes = static_cast<uint8_t*>(table);
    const size_t entry = static_cast<size_t>(entry_size);
    // A station whose wait the quit cut short is leaving: it waits for nobody again.
    if (quit_cut_exchange && host_quit_requested()) return kHookAbort;
    int32_t result = 1;
    if (is_host(*b)) {
        ++ipx_session_header.header.number;
        result = ipx_gather_turn(*b, bytes, entry);
        if (result == kHookAbort) return result;  // no table goes out for an unfinished turn
        broadcast_table(*b, bytes, entry * kMaxStations, SESSION_TURN_DATA);
        kept_turn.length = sizeof(SessionHeader) + entry * kMaxStations;
        std::memcpy(kept_turn.data, b->slots[0], kept_turn.length);
        kept_stations = outgoing_host_information(*b, true);
    } else {
        result = client_exchange(*b, bytes, entry);
    }
    serve_host(*b);
    return result;
}
