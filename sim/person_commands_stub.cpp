// Stand-in until the mission scripts are built: a Command does nothing.
#include "sim/person_commands.h"

void process_person_commands(Thing*) {}
