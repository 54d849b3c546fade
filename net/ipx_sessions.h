// The session layer over the launcher: one station hosts a session of up to eight, the
// others join it; each turn the clients send their entry to the host, which gathers them and
// sends the whole table back. The host drops stations that stay silent; when the host is
// lost, the first station left takes over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/front_end_network.h"
#include "net/ipx_launcher.h"

inline constexpr int kMaxStations = 8;

#pragma pack(push, 1)
struct SessionHeader {
    char tag[2];  // "TA"
    uint16_t game_id;
    char session_name[kSessionNameBytes];
    char player_name[kNameBytes];
    uint8_t sender_node[6];
    uint8_t sender_network[4];
    uint32_t number;  // the turn number
    uint8_t type;
    uint8_t sender_station;
    uint8_t player_count;
};

struct HostInformation {
    SessionHeader header;
    StationRecord stations[kMaxStations];
    uint8_t player_count;
    uint8_t max_players;
};
#pragma pack(pop)
static_assert(sizeof(SessionHeader) == 45);
static_assert(offsetof(SessionHeader, sender_node) == 28);
static_assert(offsetof(SessionHeader, number) == 38);
static_assert(offsetof(SessionHeader, type) == 42);
static_assert(offsetof(SessionHeader, player_count) == 44);
static_assert(sizeof(HostInformation) == 271);

enum SessionPacketType : uint8_t {
    SESSION_HOST_INFO = 1,
    SESSION_JOIN = 2,
    SESSION_TURN_DATA = 3,
    SESSION_MESSAGE = 4,
    SESSION_MESSAGE_REQUEST = 5,
    // A station that leaves its session says so (a header alone): a client to its host, which
    // drops it at once, before the game or in it; a host to its stations, which take it for lost.
    SESSION_LEAVE = 6,
};

// The largest entry of a turn table: the host's table must fit one slot.
inline constexpr int32_t kMaxTurnEntry =
    static_cast<int32_t>((kLauncherSlotBytes - sizeof(SessionHeader)) / kMaxStations);

extern HostInformation ipx_session_header;

// The socket (network byte order) the launcher opens for the session's traffic; closing
// drains what is still arriving. A station that closes its socket in a session leaves that
// session first, so that its host, or a host's stations, hear of it.
void open_ipx_socket(uint16_t socket);
void close_ipx_socket(uint16_t socket);

int32_t host_ipx_session(const char* session_name, const char* player_name);
int32_t join_ipx_session(const HostInformation& host, const char* player_name);
int32_t list_ipx_sessions(HostInformation* records, int32_t most);
// The host's service between exchanges. Before the game begins it also hears the stations
// of its session: one that says it leaves is dropped, and a locked session, which is no longer
// advertised, still tells its stations that their host is there.
void serve_ipx_host();
// A station that joined a session hears its host between exchanges, before the game begins:
// its station table follows the host's information as it comes. 1 while it is in the session
// (outside a session, and on the host, too); once it is out, kHostLost when its host said it
// leaves, kDroppedFromSession when its host's information no longer holds this station (the
// host dropped it; information that may be a late copy of an advert from before the join is
// believed once its copies have come for half a second, or once nothing from the host has held
// the station for a few seconds, looked at on every call). The station is then still in the
// session's state, its table as the host last gave it, for its caller to leave.
int32_t serve_ipx_client();
// For tests: the host sends the stations of its session its first advert again (itself alone,
// from before anyone joined), from its own socket, as a network may deliver a datagram late,
// or twice. True when it went out.
bool ipx_send_first_advert_again();
// The host of an open session takes every join request that came, up to its most players. The
// service takes one join an exchange, so that its poll leaves the clients' entries of the next
// turn for the gathering: a host that exchanges nothing yet takes its players this way.
void accept_ipx_joins();
// Removes a station, or leaves the session when it is the own one: a client tells its host, a
// host its stations.
void remove_ipx_player(uint8_t station);
// In a session, the state becomes 2 (locked) or 1 again; outside one nothing changes.
void lock_ipx_session();
void unlock_ipx_session();
int32_t get_ipx_own_station();
int32_t get_ipx_host_station();
int32_t get_ipx_player_name(char* buffer, uint8_t station);
uint8_t get_ipx_session_state();

int32_t ipx_exchange_turn(void* table, int32_t entry_size);
// A client's look at what the last poll brought: 1 when the host's table of the current turn
// was among it (copied into the table), else 0. Host information updates the station table,
// unless it is older than the turn before the client's (a late copy).
int32_t ipx_receive_turn_table(void* table, int32_t total_length);
// Byte k = 1 for every station k whose record is present.
void get_ipx_present_stations(uint8_t present[kMaxStations]);
// Whether the host's information reached this client during its last exchange: a host that
// advertises its session, or has locked it, is there though it has not begun.
bool ipx_host_heard_in_exchange();

// The whole table of a session packet is sound: sender and host below 8, counts at most 8,
// a known type. Packets that are not are dropped and counted.
bool session_packet_is_sound(const uint8_t* data, size_t length);
uint64_t ipx_refused_packets();

// Ticks from `since` to now, across the midnight wrap of the tick count.
uint32_t ticks_since(uint32_t since, uint32_t now);
