// Stand-in until the fly-over renderer is built.
#include "view/fly_over.h"

uint8_t flyby_active = 0;

void render_idle_screen(int32_t) {}
