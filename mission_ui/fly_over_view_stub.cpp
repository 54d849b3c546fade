// Stand-in until the fly-over view is built: nothing is drawn.
#include "mission_ui/fly_over_view.h"

void draw_fly_over_view() {}
