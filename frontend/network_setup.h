// What the network game's set-up screens choose for each player.
#pragma once

#include <cstdint>

#include "shell/players.h"

extern uint8_t player_teams[kMaxPlayers];        // team 1 to 4, 0 = none
extern uint8_t player_agent_looks[kMaxPlayers];  // 0, 1 or 2
// network_options and network_weapon_tier, which the world reads, are with the players.
// Counts of the stackable weapons per player, agent slot and weapon.
extern uint8_t network_weapon_counts[kMaxPlayers][kAgentSlots][kStackableWeapons];
