// Stand-in until injury, burning and death are built: bodies stay as they are.
#include "sim/person_injury.h"

void recoil_turn(Thing*) {}
void stunned_turn(Thing*) {}
void hit_anim_turn(Thing*) {}
void burning_turn(Thing*) {}
void dying_turn(Thing*) {}
void dead_turn(Thing*) {}
void look_out_turn(Thing*) {}
