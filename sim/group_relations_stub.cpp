// Stand-in until targeting is built: nobody takes a target.
#include "sim/group_relations.h"

void scan_for_target(Thing*) {}
