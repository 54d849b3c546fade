// Persuasion and followers: who can be persuaded by whom, and a follower's joining and leaving.
#pragma once

#include <cstdint>

struct Thing;

// The followers taken by persuasion weapons, in the order they were taken. Entry 0 is never
// used: the count is one past the last entry, 1 for an empty list (alias
// targeting_list_count).
inline constexpr int32_t kPersuadedPeople = 400;
extern uint16_t persuaded_people[kPersuadedPeople];
extern uint16_t persuaded_count;

// The first person the persuader can persuade now (mode 0 Persuadertron, 1 the second
// Persuadertron, 2 the soul gun), or 0; the energy it costs goes to *cost. Alias
// find_persuadable_person.
int32_t find_persuasion_target(Thing* persuader, int32_t mode, int32_t* cost);
// The persuader's PTARG becomes its follower.
void persuade_person(Thing* persuader, int32_t cost);
// A persuasion weapon takes the target over; alias persuade_with_weapon.
void persuade_target(Thing* target, Thing* persuader, int32_t cost);
// The follower leaves its persuader.
void release_follower(Thing* follower);

void register_persuasion_world_state();
