// Stand-in until group relations and target selection are built: nobody answers a call.
#include "sim/group_help.h"

void call_for_help(Thing*, Thing*) {}
