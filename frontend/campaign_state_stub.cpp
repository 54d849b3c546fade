// Stand-in until the campaign screens are built: the records level start touches.
#include "frontend/campaign_state.h"

MissionStats mission_stats[kMissionStatsRecords] = {};
uint16_t mission_stats_slot = 0;
uint8_t player_side = 0;
uint8_t squad_weapon_counts[kAgentSlots][kStackableWeapons] = {};
