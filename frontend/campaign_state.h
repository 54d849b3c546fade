// Campaign state of the front end that level start reads and clears.
#pragma once

#include <cstdint>

#include "shell/services/players.h"

inline constexpr int kMissionStatsRecords = 50;
#pragma pack(push, 1)
// The statistics shown after a mission.
struct MissionStats {
    uint16_t kills[6];  // by victim class, then by victim player
    uint8_t bytes_12[26];
    uint8_t tail[2];
};
#pragma pack(pop)
static_assert(sizeof(MissionStats) == 40);

extern MissionStats mission_stats[kMissionStatsRecords];
extern uint16_t mission_stats_slot;  // the record of the current mission
extern uint8_t player_side;          // the campaign side
// The equipment screen's counts of the stackable weapons per agent slot.
extern uint8_t squad_weapon_counts[kAgentSlots][kStackableWeapons];
