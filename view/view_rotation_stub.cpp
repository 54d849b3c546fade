// Stand-in until the view's yaw is built: the view looks along the map's axes, so a vector
// stays as it is.
#include "view/view_rotation.h"

void rotate_by_view_angle(int32_t*, int32_t*) {}
