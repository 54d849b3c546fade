// The mission scripts: the command interpreter that a person runs when it is idle, and the
// searches for members of a group.
#pragma once

#include <cstdint>

struct Thing;

// Executes the person's current command (`comcur`).
void process_person_commands(Thing* person);
// 1 when the current command has done its work; may set the person on a new target.
int32_t is_command_complete(Thing* person);
// The nearest suitable member of the group (max + min / 2 of the world-unit differences; the
// first of equals), or 0: a living member of its list, with persuasion one not persuaded, and
// without persuasion also people persuaded over to the group. In a network game group 0 is
// the nearest living agent of every player taking part.
int16_t find_group_member(Thing* person, int32_t group, int32_t persuasion);
// The person takes on the nearest member of the group (ST_KILL_PERSON), or stops (ST_NONE)
// when there is none; nothing changes when the group is its own.
void retarget_group_member(Thing* person, int32_t group, int32_t persuasion);
// 1 when the persuader leads at least n persuaded members of the group; with n = -1, when it
// leads every living member.
int32_t count_persuaded_members(int32_t group, const Thing* persuader, int32_t n);
