/*
 * Holds the storage for the campaign state that the screens share, with kNothing as the starting
 * value of most selections. The functions below find or clear mission statistics and move the
 * money baseline.
 */
#include "frontend/campaign_state.h"

#include <cstring>

#include "frontend/player_account.h"

MissionStats mission_stats[kMissionStatsRecords] = {};
int16_t mission_stats_slot = 0;
uint8_t player_side = 0;
uint8_t squad_weapon_counts[kAgentSlots][kStackableWeapons] = {};

int32_t credits = 0;
int32_t start_credits = 0;
int32_t credits_spent = 0;
int32_t network_money = 0;

int8_t research_staff = 0;
uint8_t research_enabled = 0;
uint8_t researched_weapon = kNothing, researched_mod = kNothing;
uint32_t weapons_researched = 0;
uint16_t mods_researched = 0;
uint8_t network_city = kNothing;
uint8_t network_tech_level = 0;

uint8_t world_map_city = kNothing;
uint8_t briefing_city = kNothing;
uint8_t briefing_entry = kNothing;
uint8_t selected_weapon = kNothing;
uint8_t selected_mod = kNothing;
uint8_t selected_agent = 0;
uint8_t picked_weapon = kNothing;
int16_t world_map_cursor_x = 0, world_map_cursor_y = 0;
uint8_t world_map_marked_city = kMarkedCityRecord;
uint8_t lists_dirty = 0;

uint16_t debrief_ref = 0;
uint32_t debrief_weapon_changes = 0;
uint16_t debrief_mod_changes = 0;
uint8_t debrief_change_count = 0;

char price_text[16] = {};

// The slot is used as the record number without an offset: slot 3 gives record 3, which belongs to
// mission entry 2. Negative slots name mail, which has no statistics, so callers must expect null.
MissionStats* current_mission_stats() {
    if (mission_stats_slot < 0 || mission_stats_slot >= kMissionStatsRecords) return nullptr;
    return &mission_stats[mission_stats_slot];
}

void clear_mission_stats() {
    std::memset(mission_stats, 0, sizeof mission_stats);
}

// A player loaded again keeps the credits: the debrief's baseline moves to them.
void reset_account_from_credits() {
    // With baseline and spending reset together, later spending is measured from the loaded
    // amount.
    start_credits = credits;
    network_money = credits;
    credits_spent = 0;
}
