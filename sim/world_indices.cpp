/*
 * Guards the world against bad numbers in levels and orders: a check hands back the record, or
 * true, only for a number in range. A refused number is counted under its kind and only the first
 * of a kind can be printed, so a bad level does not flood stderr. Callers must be ready for null
 * or false.
 */
#include "sim/world_indices.h"

#include <cstdio>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/thing_pools.h"
#include "sim/weapon_prices.h"

namespace {

constexpr int kKinds = static_cast<int>(WorldIndexKind::kCount);
constexpr const char* kKindNames[kKinds] = {"command", "Thing", "SimpleThing", "group", "weapon"};

// Diagnostics only: nothing in the world reads these, so they stay out of the world state.
uint32_t bad_counts[kKinds];
bool reports_shown = true;

// The count rises before reports_shown matters, so a first bad number met while reports are hidden
// uses up the message: showing them again prints nothing for that kind until the counts are reset.
void refuse(WorldIndexKind kind, int32_t index) {
    const int k = static_cast<int>(kind);
    if (bad_counts[k]++ != 0 || !reports_shown) return;
    std::fprintf(stderr,
                 "game: the level or an order names %s %d, which does not exist; it is ignored, "
                 "and further bad %s numbers are ignored silently.\n",
                 kKindNames[k], index, kKindNames[k]);
}

}  // namespace

Command* checked_command(int32_t index) {
    // 0 stands for no command, so it gives null without being counted as bad.
    if (index == 0) return nullptr;
    if (commands == nullptr || index < 0 || index >= command_count) {
        refuse(WorldIndexKind::kCommand, index);
        return nullptr;
    }
    return &commands[index];
}

Thing* checked_thing(int32_t index) {
    if (index == 0) return nullptr;
    if (things == nullptr || !is_thing_index(index)) {
        refuse(WorldIndexKind::kThing, index);
        return nullptr;
    }
    return thing_at(index);
}

SimpleThing* checked_simple_thing(int32_t index) {
    if (index == 0) return nullptr;
    if (simple_things == nullptr || !is_simple_thing_index(index)) {
        refuse(WorldIndexKind::kSimpleThing, index);
        return nullptr;
    }
    return simple_thing_at(index);
}

bool checked_group(int32_t group) {
    // Group 0 is a real group, so here 0 passes, unlike in the other checks.
    if (group >= 0 && group < kGroupCount) return true;
    refuse(WorldIndexKind::kGroup, group);
    return false;
}

bool checked_weapon(int32_t weapon) {
    if (weapon == 0) return false;
    // Numbers 1 to 32 pass; 33 and negative ones are refused and counted.
    if (weapon > 0 && weapon < kWeaponRows) return true;
    refuse(WorldIndexKind::kWeapon, weapon);
    return false;
}

void report_script_cut(int32_t person, int32_t command) {
    // Cuts have their own counter in the same array, so they too are printed once and the same
    // reset clears them.
    const int k = static_cast<int>(WorldIndexKind::kScriptCut);
    if (bad_counts[k]++ != 0 || !reports_shown) return;
    std::fprintf(stderr,
                 "game: the script of person %d loops without waiting (at command %d); it is cut "
                 "short each turn, and further such scripts are cut silently.\n",
                 person, command);
}

uint32_t bad_index_count(WorldIndexKind kind) {
    const int k = static_cast<int>(kind);
    // A kind outside the array gives 0 instead of reading past its end.
    return k >= 0 && k < kKinds ? bad_counts[k] : 0;
}

void reset_bad_index_reports() {
    for (uint32_t& count : bad_counts) count = 0;
}

void show_bad_index_reports(bool shown) {
    reports_shown = shown;
}
