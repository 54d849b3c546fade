// What the stations of a network game tell each other between missions: one 26-byte record
// per player, exchanged whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/services/players.h"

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

extern NetworkPlayerState network_player_states[kMaxPlayers];
extern uint8_t host_player;           // the station that hosts the game
extern uint8_t session_player_count;  // players in the session
