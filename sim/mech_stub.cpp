// Stand-in until the walking machine is built: it stays whole, and no part of it falls.
#include "sim/mech.h"

void update_mech_fragment(Thing*) {}

void destroy_mech(Thing*) {}
