// The conditions of the mission scripts' WAIT, WAND and UNTIL commands.
#pragma once

#include <cstdint>

struct Thing;

// 1 when the condition of the command holds for the person, else 0.
int32_t check_command_condition(uint16_t command, Thing* person);
