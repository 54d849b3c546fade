// What the stations of a network game tell each other between missions: one 26-byte record
// per player, exchanged whole. Also the records the front end hands the network transport:
// the link it asks for and the sessions it hosts, lists and joins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/players.h"

#pragma pack(push, 1)
struct NetworkPlayerState {
    uint8_t state_code;  // 13 leaving the set-up, 14 and 15 at the start
    uint32_t random_seed;
    uint8_t rest[21];
};
#pragma pack(pop)
static_assert(sizeof(NetworkPlayerState) == 26);
static_assert(offsetof(NetworkPlayerState, random_seed) == 1);

inline constexpr uint8_t kNetworkStateStarted = 15;

// The host's started record carries the mission it chose (16 bits, low byte first, from the
// second byte after the seed), so that every station plays the host's choice whatever its own
// set-up or command line says.
inline constexpr size_t kChosenMissionByte = 1;

inline void put_chosen_mission(NetworkPlayerState& state, uint16_t mission) {
    state.rest[kChosenMissionByte] = static_cast<uint8_t>(mission & 0xFF);
    state.rest[kChosenMissionByte + 1] = static_cast<uint8_t>(mission >> 8);
}

inline uint16_t chosen_mission(const NetworkPlayerState& state) {
    return static_cast<uint16_t>(state.rest[kChosenMissionByte] | state.rest[kChosenMissionByte + 1]
                                                                      << 8);
}

extern NetworkPlayerState network_player_states[kMaxPlayers];
extern uint8_t host_player;           // the station that hosts the game
extern uint8_t session_player_count;  // players in the session

// The station plays alone again, as player 0 of a session of its own.
void return_to_single_play();

// The kinds of link.
enum TransportKind : uint16_t {
    TRANSPORT_NONE = 0,
    TRANSPORT_IPX = 1,
    TRANSPORT_COM1 = 2,
    TRANSPORT_COM2 = 3,
    TRANSPORT_COM3 = 4,
    TRANSPORT_COM4 = 5,
    TRANSPORT_PARALLEL = 6,
};
inline constexpr int kTransportKinds = 7;

// The number that tells this game's sessions and packets from another game's on one link:
// the link set-up and the command line's network switches both open their links with it, so
// that a program started either way hears and joins the other's sessions.
inline constexpr uint16_t kNetworkGameId = 0x5443;

// The link the front end asks the transport to open; the transport fills the handle.
struct TransportConfig {
    uint32_t link_handle;
    uint16_t game_id;
    uint16_t kind;           // TransportKind
    uint16_t link_class;     // 1 point to point, 2 network
    uint16_t socket_offset;  // added to the IPX base socket, 0 .. 2746
};

inline constexpr size_t kSessionNameBytes = 8;  // at most 7 characters and a zero
struct SessionPlayer {
    uint16_t present;
    uint32_t number;  // station or player number
    char name[kPlayerNameBytes];
};
// A session: filled by the listing, read by hosting and joining.
struct SessionInfo {
    uint32_t game_id;
    char name[kSessionNameBytes];
    uint16_t host_number;
    uint16_t most_players;
    uint8_t host_network[4];
    uint8_t host_node[6];
    SessionPlayer players[kMaxPlayers];
    uint16_t player_count;
};

// What the transport tells a station that joined a session and is out of it before its game
// because its host dropped it (its host leaving is told as a lost host).
inline constexpr int32_t kDroppedFromSession = -1;
// What a station dropped from its session is told, in its game and on the link set-up alike.
inline constexpr char kTimedOutText[] = "You have Timed out from the system";

// What the link set-up holds of the sessions: those heard, the one chosen, the one entered.
struct LinkSetUp {
    SessionInfo sessions[kMaxPlayers];
    uint32_t heard_at[kMaxPlayers] = {};  // when each session was last heard (ticks)
    int32_t session_count = 0;
    uint8_t chosen_session = 255;
    uint8_t in_session = 0;  // LinkSession
    uint32_t list_timer = 0;
};

// The players of the session entered, by the names its table holds: bit p for player p.
uint8_t session_player_mask();
// The names of the session's players, as its table holds them, into `player_names`.
void take_session_player_names();
