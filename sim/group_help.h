// Calls for help: a person under attack sends the nearest available allies at its attacker.
#pragma once

struct Thing;

void call_for_help(Thing* person, Thing* attacker);
