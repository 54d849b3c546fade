// Stand-in until the mission camera is built: only its view distance.
#include "mission_ui/mission_camera.h"

uint16_t view_distance = 120;
