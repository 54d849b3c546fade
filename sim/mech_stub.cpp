// Stand-in until the walking machine is built: it stays whole and its parts do not fall.
#include "sim/mech.h"

void destroy_mech(Thing*) {}
void update_mech(Thing*) {}
void update_mech_fragment(Thing*) {}
