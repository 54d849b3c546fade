// Stand-in until the mission interface is built: nothing to set up.
#include "mission_ui/mission_level_start.h"

void init_scanner() {}
void reset_agent_selection() {}
