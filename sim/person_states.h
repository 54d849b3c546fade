// The handlers of the person's states and the idle rule of ST_NONE: which handler a state
// runs, and the small ones that the state machine keeps to itself.
#pragma once

#include <cstdint>

struct Thing;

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
