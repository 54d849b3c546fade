// Who is credited with a kill: the debriefing's tally by the victim's kind in a single-player
// game, the per-player kill count of agents in a network game.
#pragma once

#include <cstdint>

struct Thing;

// The tally a kill of the person kind counts in (0, 1 or 2), or -1 for kinds not counted.
int32_t kill_class(uint8_t person_kind);

// Credits the kill of the victim to the attacker (a Thing index; 0 = none): in a network game
// the killing player is the attacking agent, the agent that persuaded the attacker or the
// agent that placed the attacking sentry gun.
void credit_kill(const Thing& victim, int32_t attacker);
