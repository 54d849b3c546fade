// Stand-in until the network set-up screens are built: nothing chosen.
#include "frontend/network_setup.h"

uint8_t player_teams[kMaxPlayers] = {};
uint8_t player_agent_looks[kMaxPlayers] = {};
uint8_t network_weapon_counts[kMaxPlayers][kAgentSlots][kStackableWeapons] = {};
