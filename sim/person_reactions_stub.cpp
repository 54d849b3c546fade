// Stand-in until people's reactions are built: nobody answers a shot or a death.
#include "sim/person_reactions.h"

void react_to_attacker(Thing*, int32_t) {}
void attack_target(Thing*, Thing*) {}
void scare_onlookers(Thing*) {}
void alert_people_at(int32_t, int32_t, int32_t, Thing*) {}
