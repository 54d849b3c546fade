// The conditions of the mission scripts' WAIT, WAND and UNTIL commands: one test behind all of
// them, for one command on behalf of one person.
#pragma once

#include <cstdint>

struct Thing;

// 1 when the condition of the command holds for the person, else 0. The invert flag negates
// the answer, except that the death and time conditions (and the all-dead end of the not-seen
// test) answer 1 whenever they hold, the objective conditions are never inverted, opcodes 0 to
// 2 answer 0 and commands that are no condition answer the invert flag. The time conditions
// count their tests in the command itself, so every person running it shares the count.
int32_t check_command_condition(uint16_t command, Thing* person);
// 1 when the Thing (index > 0) or SimpleThing (index < 0) stands with (x' - x)^2 + (z' - z)^2
// below `squared`, its position in map units; y is not used. 0 for an index that names none.
int32_t thing_within_radius(int32_t index, int32_t x, int32_t y, int32_t z, int64_t squared);
