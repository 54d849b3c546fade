// The mission scripts: the command interpreter that a person runs when it is idle, and the
// searches for members of a group.
#pragma once

#include <cstdint>

struct Thing;

// Executes the person's current command (`comcur`).
void process_person_commands(Thing* person);
// 1 when the current command has done its work; may set the person on a new target.
int32_t is_command_complete(Thing* person);
// The nearest suitable member of the group, or 0.
int16_t find_group_member(Thing* person, int32_t group, int32_t persuasion);
