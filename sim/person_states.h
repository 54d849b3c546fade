// The handlers of the person's states and the idle rule of ST_NONE: which handler a state
// runs, and the small ones that the state machine keeps to itself.
#pragma once

#include <cstdint>

#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"

// The formation slot (in steps of 64 map units) of a guard round its leader, by the leader's
// and the guard's agent slots.
uint8_t formation_distance(int32_t leader_slot, int32_t guard_slot);
// The agent slot a person keeps in `comcur`.
int32_t agent_slot(const Thing& person);

// Runs the handler of the person's state (bit 15 masked off); states without one do nothing.
void run_state_handler(Thing* person);
// ST_NONE: waits, restarts or moves on in its script.
void idle_turn(Thing* person);
// A player agent's script has ended: the agent is the player's again.
void end_agent_script(Thing* agent);

// A player's agent running a script of its own rather than the player's orders.
inline bool is_scripted_agent(const Thing& p) {
    return (p.flags & THING_FLAG_PLAYER_AGENT) && (p.flags2 & THING_FLAG2_RUN_COMMANDS);
}
// The person waits the given turns.
inline void wait_for(Thing* p, int16_t turns) {
    p->state = ST_WAIT;
    p->state_timer = turns;
}
