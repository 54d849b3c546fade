// Stand-in until the mission camera is built: only its view distance and the focused channel.
#include "mission_ui/mission_camera.h"

uint16_t view_distance = 120;
uint8_t focus_channel = 1;
