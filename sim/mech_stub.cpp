// Stand-in until the walking machine is built: its parts do not fall.
#include "sim/mech.h"

void update_mech_fragment(Thing*) {}
