// What the level file leaves besides the Things and the scripts: the group relations, the
// level's objectives, the serial counter, and which level of which map is loaded.
#pragma once

#include <cstdint>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/thing_records.h"

extern Group groups[kGroupCount];
extern uint16_t used_lvl_objective_count;  // one past the last record of used_lvl_objectives
extern uint16_t objective_count;           // one past the last record of objectives
extern uint16_t next_thing_serial;
extern uint16_t level_number;
extern uint16_t level_just_loaded;  // set by every level load; cleared by its readers

inline bool is_group_number(int32_t group) {
    return group >= 0 && group < kGroupCount;
}

// The first command of a person's script, when it names one of the level's commands.
inline Command* first_command_of(const Thing* person) {
    const int32_t c = person->first_command;
    return c > 0 && c < command_count ? &commands[c] : nullptr;
}

void register_level_state_world_state();
