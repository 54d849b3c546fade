// Stand-in until the mission interface is built: nothing to set up for the scanner.
#include "mission_ui/mission_level_start.h"

void init_scanner() {}
