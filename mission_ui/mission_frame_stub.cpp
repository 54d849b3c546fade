// Stand-in until the mission interface is built: no input is read.
#include "mission_ui/mission_frame.h"

void update_mission_frame() {}
