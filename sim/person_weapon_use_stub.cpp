// Stand-in until weapon use is built: no weapon is used and no orb flies.
#include "sim/person_weapon_use.h"

void use_person_weapon(Thing*) {}
void update_homing_orb(SimpleThing*) {}
