// Stand-in until the walking machine is built: it stays whole, its legs stand still, and no
// part of it falls.
#include "sim/mech.h"

void destroy_mech(Thing*) {}
void update_mech(Thing*) {}
void update_mech_fragment(Thing*) {}
