// Stand-in until debris, rain and snow are drawn: nothing is queued or drawn.
#include "view/debris_drawing.h"

void draw_debris() {}
void render_debris(uint16_t) {}
void draw_rain(int32_t) {}
void draw_snow(int32_t) {}
