// Stand-in until the walking machine is built: it stays whole.
#include "sim/mech.h"

void destroy_mech(Thing*) {}
