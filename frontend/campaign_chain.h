// The campaign's open missions, the chains of the missions file, and the end of a mission.
#pragma once

#include <cstdint>

inline constexpr int kOpenMissionSlots = 50;

// Slot 0 holds nothing; the first slot holding 0 ends the list.
extern int16_t open_missions[kOpenMissionSlots];
extern int16_t open_mission_results[kOpenMissionSlots];  // 0 undecided, 1 won, -1 failed

// Set by the end of a mission when the campaign is lost.
extern uint8_t campaign_lost;

// The special missions: 84 leads straight on to 88, 88 and 100 to the last missions 101 and
// 102, whose end plays the end sequence.
inline constexpr uint16_t kMissionBeforeBase = 84, kBaseMission = 88, kOtherBaseMission = 100;
inline constexpr uint16_t kLastMission = 101, kOtherLastMission = 102;

// Opens a mission of the campaign: it joins the open missions with the rest of its chain, and
// its briefing is queued. The last missions and 88 are never opened this way.
int32_t add_open_mission(uint16_t mission);
// Appends the successors of the mission (not the mission itself) to the open missions;
// returns the slot after the last one.
int32_t queue_mission_chain(uint16_t mission);
// Whether the campaign goes on when this mission fails.
bool is_mission_failure_allowed(uint16_t mission);
// The slot of the mission among the open missions, or 0.
int32_t find_open_mission(uint16_t mission);
// Moves the campaign on after the mission of an open slot ended (outcome 1 won, -1 failed).
void advance_mission_chain(uint16_t slot, int32_t outcome);
// Pays 100 credits for each unit of value of the items the player's agents carry.
void credit_collected_items();
// The end of a mission, called once by the mission frame: back to the front end, pay the
// player, return the squad to the roster and move the campaign on. Returns the number of open
// missions + 1.
int32_t end_mission();
