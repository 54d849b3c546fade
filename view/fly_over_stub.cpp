// Stand-in until the fly-over renderer is built.
#include "view/fly_over.h"

void render_idle_screen(int32_t) {}
