// Stand-in until the debris pool is in the world: nothing is queued or drawn.
#include "view/debris_drawing.h"

void draw_debris() {}
void render_debris(uint16_t) {}
