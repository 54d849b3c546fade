// A person's weapon use, vital signs and mood, and the soul weapon's homing orb.
#pragma once

#include <cstdint>

struct Thing;
struct SimpleThing;

void use_person_weapon(Thing* person);
void update_homing_orb(SimpleThing* orb);
// One sideways step, away from the target, across the direction (dx, dz).
void sidestep(Thing* person, int32_t dx, int32_t dz, Thing* target);
