// The campaign's open missions and the chains of the missions file.
#pragma once

#include <cstdint>

inline constexpr int kOpenMissionSlots = 50;

// Slot 0 holds nothing; the first slot holding 0 ends the list.
extern int16_t open_missions[kOpenMissionSlots];
extern int16_t open_mission_results[kOpenMissionSlots];  // 0 undecided, 1 won, -1 failed

// Set by the end of a mission when the campaign is lost.
extern uint8_t campaign_lost;

// Opens a mission of the campaign: it joins the open missions and its briefing is queued.
// The last missions are never opened this way.
int32_t add_open_mission(uint16_t mission);
// Whether the campaign goes on when this mission fails.
bool is_mission_failure_allowed(uint16_t mission);
