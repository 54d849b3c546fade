// Squad set-ups: five per player, each the weapon in hand, the mood and the person protected
// of every agent. Stored and recalled by orders, so every station holds the same set-ups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/players.h"

inline constexpr int32_t kSquadSetupsPerPlayer = 5;
inline constexpr int32_t kSquadSetups = kMaxPlayers * kSquadSetupsPerPlayer;

#pragma pack(push, 1)
struct SquadSetup {
    uint8_t weapon[kAgentSlots];     // in hand, 0 = none
    uint16_t protects[kAgentSlots];  // the person protected, 0 = none
    int16_t mood[kAgentSlots];
    uint8_t valid;  // 1 once stored
};
#pragma pack(pop)
static_assert(sizeof(SquadSetup) == 21);

extern SquadSetup squad_setups[kSquadSetups];

// Set-up n (0 to 4) of player p; any other n or p is refused.
void store_squad_setup(int32_t n, int32_t player);
void recall_squad_setup(int32_t n, int32_t player);
// Every set-up becomes invalid (at the start of a level).
void invalidate_squad_setups();

void register_squad_setups_world_state();

// The agent slots the squad fills: the agents there are, at most kAgentSlots.
int32_t agent_slots();
