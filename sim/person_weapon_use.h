// A person's weapon use, vital signs and mood, and the soul weapon's homing orb.
#pragma once

struct Thing;
struct SimpleThing;

void use_person_weapon(Thing* person);
void update_homing_orb(SimpleThing* orb);
