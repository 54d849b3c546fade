// Stand-in until the mission camera is built: only its values.
#include "mission_ui/mission_camera.h"

int16_t camera_follow_thing = 0;
int32_t camera_target_x = 0;
int32_t camera_target_z = 0;
int16_t camera_wanted_angle = 0;
uint16_t view_distance = 120;
