// A game session over the parallel-port link kit: a host advertises its session and takes
// one joining station in; every turn each player sends its table entry to the other and
// collects theirs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/front_end_network.h"

inline constexpr uint32_t kLinkHeaderBytes = 21;
inline constexpr uint32_t kLinkPlayers = 5;
inline constexpr uint32_t kLinkMostEntry = 200;

enum LinkPacketType : uint8_t {
    LINK_HOST_INFORMATION = 1,
    LINK_JOIN_REQUEST = 2,
    LINK_TURN_DATA = 4,
};

#pragma pack(push, 1)
struct LinkHeader {
    char tag[2];  // "TA"
    uint16_t game_id;
    uint16_t turn;
    uint8_t host_station;
    uint8_t type;  // LinkPacketType
    uint8_t session_state;
    uint8_t sender_station;
    char session_name[8];
    uint8_t data_length;
    uint8_t role;  // 1 host, 2 joining station
    uint8_t sender_player;
};
struct LinkPlayerEntry {
    char name[16];
    uint8_t station;  // 0: free entry
    uint8_t player;
};
struct LinkHostInformation {
    LinkHeader header;
    uint8_t player_count;
    uint8_t max_players;
    LinkPlayerEntry players[kLinkPlayers];
};
struct LinkJoinRequest {
    LinkHeader header;
    char name[16];
};
#pragma pack(pop)
static_assert(sizeof(LinkHeader) == kLinkHeaderBytes);
static_assert(offsetof(LinkHeader, session_name) == 10);
static_assert(offsetof(LinkHeader, data_length) == 18);
static_assert(offsetof(LinkHeader, sender_player) == 20);
static_assert(sizeof(LinkPlayerEntry) == 18);
static_assert(sizeof(LinkHostInformation) == 113);
static_assert(sizeof(LinkJoinRequest) == 37);

// The own session: its header fields head every packet this station sends.
extern LinkHostInformation parallel_session;

int32_t open_parallel_link(const TransportConfig& config);
int32_t close_parallel_link();
// 1, -1, or -7 when the player gave the wait up (its search hook answered -7) or the program
// was asked to quit meanwhile.
int32_t host_parallel_session(const SessionInfo& info, const char* player_name);
int32_t join_parallel_session(const SessionInfo& info, const char* player_name);
int32_t list_parallel_sessions(SessionInfo* infos, int32_t count);
int32_t serve_parallel_host();
void add_parallel_player(const LinkJoinRequest& request);
// -1; -7 when a peer stayed silent past the exchange's time-out (the table is then stale).
int32_t parallel_exchange_turn(void* table, int32_t entry_size);
// Before this station leaves its session: a peer that still waits for the entry of the last
// turn this station played gets it, for as long as it asks.
void leave_parallel_session();
// The player number of the last entry stored, or -1.
int32_t receive_parallel_entries(void* table, int32_t entry_size, uint8_t received[kLinkPlayers]);
// One received packet (kit header and packet, `length` bytes) of the exchange: the player
// whose entry it stored, or one of these.
inline constexpr int32_t kParallelPacketDropped = -1;
inline constexpr int32_t kParallelPacketOtherTurn = -2;
int32_t store_parallel_entry(const uint8_t* received, size_t length, void* table,
                             int32_t entry_size, uint8_t flags[kLinkPlayers]);
// Whether a received packet (kit header and packet, `length` bytes in all) is of this game
// and session and sound enough to read.
bool check_parallel_packet(const uint8_t* received, size_t length);
