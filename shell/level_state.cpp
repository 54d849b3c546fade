#include "shell/level_state.h"

#include "shell/world_state.h"

Group groups[kGroupCount] = {};
uint16_t used_lvl_objective_count = 1;
uint16_t objective_count = 1;
uint16_t next_thing_serial = 1;
uint16_t level_number = 0;
uint16_t level_just_loaded = 0;

void register_level_state_world_state() {
    register_world_variable("groups", groups, sizeof groups);
    register_world_variable("used_lvl_objective_count", &used_lvl_objective_count,
                            sizeof used_lvl_objective_count,
                            [](std::span<uint8_t>) { used_lvl_objective_count = 1; });
    register_world_variable(
        "objective_count", &objective_count, sizeof objective_count,
        [](std::span<uint8_t>) { objective_count = 1; }, LevelStart::kLeavesSome);
    // A level's walking machines take serial numbers before the level file's own is read, and
    // an older level file holds none.
    register_world_variable(
        "next_thing_serial", &next_thing_serial, sizeof next_thing_serial,
        [](std::span<uint8_t>) { next_thing_serial = 1; }, LevelStart::kLeavesSome);
    register_world_variable("level_number", &level_number, sizeof level_number);
}
