// Stand-in until the 3D view is built: the values are kept and the border is left as it is.
#include "view/view_level_start.h"

uint16_t view_effect_count = 0;
uint16_t first_free_texture = 0;

void fade_map_border() {}
