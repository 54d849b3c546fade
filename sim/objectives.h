// Mission objectives: every frame the mission's success chain (worked through in stages) and
// its failure chain decide whether the mission is won, lost or still open, and keep the
// objective banner, the scanner's blips and the beacon up to date. They are evaluated by each
// station for its own local player and take no part in the world state; the level's own
// objectives, which the mission scripts test, are evaluated alike for every station.
#pragma once

#include <cstdint>

#include "shell/level_records.h"

inline constexpr int16_t kObjectivePending = 0, kObjectiveFailed = 1, kObjectiveDone = 2;
inline constexpr uint8_t kObjectiveHidden = 0x01, kObjectiveCountsDone = 0x02;
inline constexpr uint8_t kAllTogetherGroup = 3;  // the stage byte of a failure objective
inline constexpr int kObjectiveBlips = 15;
inline constexpr int kHighlightedGroups = 6;

// What the scanner and the banner show of the objectives. Station-local.
struct ObjectiveBlip {
    uint8_t on;
    uint8_t colour;
    uint8_t period;
    uint8_t size;
    int32_t x, z;  // world units
};
struct ObjectiveDisplay {
    const char* banner_text;     // "NO OBJECTIVE" until an objective sets it
    uint16_t mission_fail_text;  // the objective-text line of the failure that ended it
    ObjectiveBlip blips[kObjectiveBlips];
    int32_t next_blip;
    uint8_t highlighted_groups[kHighlightedGroups][2];  // group, colour
    int32_t highlighted_count;
    uint32_t highlight_turn;  // the turn the list was last emptied
    bool signal_running;      // the ring from a target to its objective point
    int32_t signal_from[2], signal_to[2];
    bool objective_signal;
    int32_t beacon_counter;
};
extern ObjectiveDisplay objective_display;
// The objectives' effect counter, which every level starts at 0.
extern uint16_t objective_effect_count;

// The campaign's open missions and their results (1 won, -1 failed, 0 open): the game points
// these at the front end's lists at start-up; until then they are the objectives' own.
struct OpenMissionSlots {
    int16_t* missions;
    int16_t* results;
};
inline constexpr int kOpenMissionSlotCount = 50;
extern OpenMissionSlots open_mission_slots;

const char* objective_default_text(uint32_t kind);
// Mode 0 or 1: a mission objective (mode 1 also sets the banner and the blip): 1 done,
// 0 pending, -1 failed. Mode 2: a level objective, for the scripts: 1 done, else 0.
int32_t evaluate_objective(int32_t index, int32_t mode);
// 1 won, -1 lost, 0 undecided; advances the mission's stage.
int32_t evaluate_mission_objectives(uint16_t mission);
// Once a frame with reset 0: 1 won, -1 lost, 0 undecided. With reset 1 the current mission's
// result is cleared (a restart). `forced` is the developer keys' result (1 win, -1 lose).
int32_t update_mission_status(int32_t reset, int32_t forced);
// At level start: the current mission's stage and every status of its chains go back to 0.
void reset_mission_objectives();
void set_objective_banner(const Objective& objective);
// Reset 1 switches every blip off; otherwise the objective gets the next blip.
void place_objective_blip(const Objective* objective, int32_t reset);
int32_t place_group_blip(const Objective& objective, int32_t blip);
void sound_objective_beacon();
// Whether the Thing (index > 0) or SimpleThing (index <= 0) stands inside the objective's area.
bool objective_area_contains(int32_t index, const Objective& objective);
