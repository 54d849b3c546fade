// Stand-in until walking is built: nobody walks, so no walk ends.
#include "sim/person_walks.h"

void walk_to_goal(Thing*) {}
