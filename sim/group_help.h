// Calls for help: a person under attack sends the nearest available allies at its attacker.
#pragma once

#include <cstdint>

struct Thing;

// 1 when the calling stopped early (an ally sent from far off, or the eleventh), else 0.
int32_t call_for_help(Thing* person, Thing* attacker);
