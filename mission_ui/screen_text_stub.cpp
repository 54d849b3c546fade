// Stand-in until the mission screen's texts are built: nothing is drawn.
#include "mission_ui/screen_text.h"

void draw_screen_text(int32_t, int32_t, const char*, uint8_t) {}
