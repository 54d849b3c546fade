// Stand-in until thing drawing is built: the values are kept.
#include "view/view_level_start.h"

uint16_t view_effect_count = 0;
uint16_t first_free_texture = 0;
