// Stand-in until attack, blocking and persuasion are built: nobody fights.
#include "sim/person_combat.h"

void engage_target(Thing*) {}
void attack_person(Thing*) {}
void attack_building(Thing*) {}
void save_victim(Thing*) {}
void persuade_target(Thing*) {}
void block_person_turn(Thing*) {}
void scare_person_turn(Thing*) {}
