// What the network game's set-up screens choose for each player.
#pragma once

#include <cstdint>

#include "shell/services/players.h"

extern uint8_t player_teams[kMaxPlayers];        // team 1 to 4, 0 = none
extern uint8_t player_agent_looks[kMaxPlayers];  // 0, 1 or 2
extern uint8_t network_options;
inline constexpr uint8_t kNetworkScatterWeapons = 1u << 4;
inline constexpr uint8_t kNetworkRandomStarts = 1u << 5;
extern uint8_t network_weapon_tier;
// Counts of the stackable weapons per player, agent slot and weapon.
extern uint8_t network_weapon_counts[kMaxPlayers][kAgentSlots][kStackableWeapons];
