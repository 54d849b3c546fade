// Stand-in until the 3D view is built: nothing is drawn.
#include "view/mission_view.h"

void draw_mission_view() {}
void render_idle_screen(int32_t) {}
