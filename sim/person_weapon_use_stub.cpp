// Stand-in until weapon use is built: no weapon is used, no orb flies and nobody steps aside.
#include "sim/person_weapon_use.h"

void use_person_weapon(Thing*) {}
void update_homing_orb(SimpleThing*) {}
void sidestep(Thing*, int32_t, int32_t, Thing*) {}
