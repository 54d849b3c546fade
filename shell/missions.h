// The campaign's missions, their briefing texts and their objectives, as the missions file
// levels/all%03d.mis holds them. They are campaign state, kept by the front end and the
// mission screens, and take no part in the world state.
//
// File (little-endian): u32 version V; u16 briefing text length and that many bytes of text;
// u16 mission count and that many 76-byte `Mission` records (record 0 unused); u16 objective
// count and that many 32-byte objective records; with V > 30, 1320 bytes nobody reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/data_file_loading.h"

#pragma pack(push, 1)
struct Mission {
    uint8_t unused_0[10];
    uint16_t success_chain;   // +10: first objective of the success chain, 0 = none
    uint16_t failure_chain;   // +12: first objective of the failure chain, 0 = none
    uint16_t briefing_text;   // +14: number of the briefing text miss%03d.txt, 0 = none
    int16_t win_mail;         // +16: mail sent when won, 0 = none
    int16_t fail_mail;        // +18: mail sent when failed, 0 = none
    uint8_t next_mission;     // +20: next mission of its chain, 0 = none
    uint8_t alt_mission;      // +21: the follower when next_mission is 0
    uint8_t chain_head;       // +22: first mission of its chain, 0 = in no chain
    uint8_t win_unlocks[3];   // +23: missions opened when the chain is completed
    uint8_t fail_unlocks[3];  // +26: missions opened when the chain is failed
    uint8_t stage;            // +29: current stage of the success chain
    uint8_t unused_30[24];
    uint8_t map;                // +54
    uint8_t level;              // +55
    uint8_t level_start_clear;  // +56: cleared at every level start
    uint8_t result;             // +57: 0 open, 1 won, 255 failed
    uint8_t prerequisites[5];   // +58: missions that must all be won first
    uint8_t alternative_level;  // +63, 0 = none
    uint16_t reward;            // +64: credits paid when won, in thousands
    uint16_t end_delay;         // +66: turns from the mission's end to the front end
    uint8_t unused_68[2];
    uint8_t pre_run_turns;  // +70: turns the world runs before play starts
    uint8_t unused_71[5];
};
#pragma pack(pop)
static_assert(sizeof(Mission) == 76);
static_assert(offsetof(Mission, success_chain) == 10);
static_assert(offsetof(Mission, failure_chain) == 12);
static_assert(offsetof(Mission, briefing_text) == 14);
static_assert(offsetof(Mission, win_mail) == 16);
static_assert(offsetof(Mission, fail_mail) == 18);
static_assert(offsetof(Mission, next_mission) == 20);
static_assert(offsetof(Mission, alt_mission) == 21);
static_assert(offsetof(Mission, chain_head) == 22);
static_assert(offsetof(Mission, win_unlocks) == 23);
static_assert(offsetof(Mission, fail_unlocks) == 26);
static_assert(offsetof(Mission, stage) == 29);
static_assert(offsetof(Mission, map) == 54);
static_assert(offsetof(Mission, level) == 55);
static_assert(offsetof(Mission, level_start_clear) == 56);
static_assert(offsetof(Mission, result) == 57);
static_assert(offsetof(Mission, prerequisites) == 58);
static_assert(offsetof(Mission, alternative_level) == 63);
static_assert(offsetof(Mission, reward) == 64);
static_assert(offsetof(Mission, end_delay) == 66);
static_assert(offsetof(Mission, pre_run_turns) == 70);

// A record with neither map nor level is an empty slot of the missions file: started, it
// would show a black world without a city.
inline bool is_empty_mission(const Mission& mission) {
    return mission.map == 0 && mission.level == 0;
}

inline constexpr size_t kObjectiveRecordSize = 32;
// Mission numbers are bytes in the records, so no campaign names more missions than this.
inline constexpr uint32_t kMissionCapacity = 256;
// The briefing texts live in the last 64000 bytes of the main buffer.
inline constexpr uint32_t kBriefingTextRoom = 64000;
inline constexpr uint32_t kTrailingMissionBytes = 1320;  // after the objectives, V > 30

extern Mission mission_table[kMissionCapacity];  // where the missions file is loaded
extern Mission* missions;                        // record 0 is not used
extern uint16_t mission_count;                   // one past the last record
extern uint8_t* briefing_text;
extern uint16_t briefing_text_length;
extern uint16_t used_objective_count;  // records of `used_objectives` from the missions file

// Where a missions file image goes, and how much each place holds.
struct MissionsRoom {
    Mission* missions;
    uint32_t mission_capacity;  // records
    uint8_t* briefing_text;
    uint32_t briefing_capacity;  // bytes
    uint8_t* objectives;
    uint32_t objective_capacity;  // records of kObjectiveRecordSize bytes
};

struct MissionsFileCounts {
    uint32_t version;
    uint16_t briefing_text_length;
    uint16_t mission_count;
    uint16_t objective_count;
};

// Checks a missions file image against the room and, when every count and length fits and the
// image holds all it declares, copies it there. Returns 1, or 0 with a message naming `name`
// and nothing written.
int32_t read_missions_image(const uint8_t* data, size_t size, const MissionsRoom& room,
                            MissionsFileCounts* counts, const char* name = "missions file");

// Reads levels/all%03d.mis into `mission_table` (then `missions`), the briefing text (the
// last 64000 bytes of the main buffer) and `used_objectives`, which the level-array layout
// must have placed first, and makes the campaign's fixed changes to its records. A missing file
// leaves them as they were, except that the result byte and the alternative level of every
// mission in memory are cleared; a damaged file is refused with a message and changes nothing.
// Returns whether the file was loaded, missing or refused.
DataFileResult load_missions(int32_t number);
