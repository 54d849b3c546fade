// Stand-in until the view camera is built: only its position and angle.
#include "view/camera_position.h"

int32_t camera_x = 0;
int32_t camera_y = 0;
int32_t camera_z = 0;
uint32_t camera_angle = 0;
