// Stand-in until the mission interface is built: no input is read.
#include "mission_ui/mission_frame.h"

void update_mission_frame() {}

int16_t mission_status = 0;
uint8_t forced_mission_result = 0;
