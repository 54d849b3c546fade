// Stand-in until the view camera is built.
#include "view/camera.h"

uint8_t view_mode = kViewModePerspective;

void init_view() {}
