// Small questions the mission interface asks about the local player's agents.
#pragma once

#include <cstdint>

#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"

// The agent as a live Thing, or null when the index names none.
inline Thing* agent_thing(int32_t index) {
    return is_thing_index(index) ? thing_at(index) : nullptr;
}
inline bool agent_destroyed(const Thing& t) {
    return (t.flags & THING_FLAG_DESTROYED) != 0;
}
// Burning or destroyed agents take no orders from the keys and the mouse.
inline bool agent_out_of_action(int32_t index) {
    const Thing* t = agent_thing(index);
    return t == nullptr || agent_destroyed(*t) || t->state == ST_PERSON_BURNING;
}
inline bool agent_knocked_out(const Thing& t) {
    return (t.flags2 & THING_FLAG2_HIT_ANIM) != 0;
}
// The agent of the active channel and the selected agent (entry 0 of the channels).
int32_t active_channel_agent();
int32_t selected_agent();
