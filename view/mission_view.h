// The mission's 3D city view.
#pragma once

#include <cstdint>

void draw_mission_view();
void render_idle_screen(int32_t unused);  // the empty renderer of the idle display state
