// The campaign state that the front-end screens share and keep across missions: money,
// research, the statistics of each mission, the campaign side, and what is selected on the
// screens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/players.h"

inline constexpr int kMissionStatsRecords = 120;
#pragma pack(push, 1)
// The statistics of one mission-list entry (record n belongs to entry n - 1); in a network
// game record p counts the agents of each player that player p's agents killed.
struct MissionStats {
    uint32_t last_days, last_hours;    // game time the last mission took
    uint32_t total_days, total_hours;  // the whole campaign's time so far
    uint16_t counts[8];                // kills and persuasions by class, or kills by player
    uint8_t agents_lost;
    uint8_t persuasions;
    uint8_t unused_34[6];
};
#pragma pack(pop)
static_assert(sizeof(MissionStats) == 40);
static_assert(offsetof(MissionStats, counts) == 16);
static_assert(offsetof(MissionStats, agents_lost) == 32);

extern MissionStats mission_stats[kMissionStatsRecords];
// The selected message: n > 0 mission entry n - 1, -n mail entry n - 1, 0 none.
extern int16_t mission_stats_slot;
// The record of the current mission slot, or null when the slot names none.
MissionStats* current_mission_stats();
void clear_mission_stats();

extern uint8_t player_side;  // the campaign side, 0, 1 or 2
// The equipment screen's counts of the stackable weapons per agent slot.
extern uint8_t squad_weapon_counts[kAgentSlots][kStackableWeapons];

// Money.
extern int32_t credits;
extern int32_t start_credits;  // the credits when the debrief last opened its statistics
extern int32_t credits_spent;  // spent since then
extern int32_t network_money;
inline constexpr int32_t kStartingCredits = 50000;
// A fresh network campaign: every agent slot, the options, tech level and money it starts
// with. A weapon's table price times kBuyFactor is what it costs, times kSellFactor what it
// fetches. An agent carries at most kMostStacked of one weapon. There are kModAnimations
// modification animations.
inline constexpr uint8_t kAllFourAgents = 15;
inline constexpr uint8_t kNetworkStartOptions = 0x3c;
inline constexpr uint8_t kNetworkStartTechLevel = 4;
inline constexpr int32_t kNetworkStartMoney = 2000000;
inline constexpr int32_t kBuyFactor = 100, kSellFactor = 50;
inline constexpr int kMostStacked = 4;
inline constexpr int32_t kModFactor = 10;  // a modification's table price times this
inline constexpr int kMostWeapons = 6;     // kinds of weapon an agent carries
inline constexpr int32_t kModAnimations = 32;

// Research and the network game's options.
extern int8_t research_staff;
extern uint8_t research_enabled;  // adds the research tab
extern uint8_t researched_weapon, researched_mod;
extern uint32_t weapons_researched;  // bit w: weapon index w
extern uint16_t mods_researched;
extern uint8_t network_city;
extern uint8_t network_tech_level;

// What the screens have selected; kNothing is none.
inline constexpr uint8_t kNothing = 255;
extern uint8_t world_map_city;
extern uint8_t briefing_city;
extern uint8_t briefing_entry;
extern uint8_t selected_weapon;
extern uint8_t selected_mod;
extern uint8_t selected_agent;  // 0 .. 3, or 4 for all four
extern uint8_t picked_weapon;   // the weapon dragged on the equipment screen
extern int16_t world_map_cursor_x, world_map_cursor_y;
// The city record the world map marks with a small cross. Record 29 lies past the room of
// the city records, so nothing is marked unless a city of the loaded ones is set here.
inline constexpr uint8_t kMarkedCityRecord = 29;
extern uint8_t world_map_marked_city;
extern uint8_t lists_dirty;

// What the debrief shows of the last mission's research.
extern uint16_t debrief_ref;
extern uint32_t debrief_weapon_changes;
extern uint16_t debrief_mod_changes;
extern uint8_t debrief_change_count;

// The decimal text of the price box of the equipment screens.
extern char price_text[16];
