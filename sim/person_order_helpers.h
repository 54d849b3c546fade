// Small routines that the order functions share: facing a point and
// the walking animation after a walk order.
#pragma once

#include <cstdint>

#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_checks.h"

inline uint16_t base_state(const Thing& p) {
    return static_cast<uint16_t>(p.state & ~kStateModifier);
}
// The person of agent slot k of the player, or nullptr when the slot holds no person.
Thing* player_agent(int32_t player, int32_t slot);
// The Thing of the index when it is a person, else nullptr.
Thing* person_at(int32_t index);
// The Thing of the index when it is a vehicle, else nullptr.
Thing* vehicle_at(int32_t index);

// The 8-way facing from the person to the map point; the frame follows when it changes.
void face_point(Thing* person, int32_t x, int32_t z);
// After a walk order: the running kind for a runner, the weapon's kind for a walker that ran.
void set_walking_anim(Thing* person);
// The animation kind changes and the frame starts that kind in the person's facing.
void switch_anim_kind(Thing* person, uint8_t kind);
