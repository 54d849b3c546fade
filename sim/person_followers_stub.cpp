// Stand-in until protectors and followers are built: they stand where they are.
#include "sim/person_followers.h"

void protect_person_turn(Thing*) {}
void support_person_turn(Thing*) {}
void follow_leader_turn(Thing*) {}
void persuaded_turn(Thing*) {}
