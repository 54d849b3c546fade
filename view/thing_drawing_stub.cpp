// Stand-in until thing drawing is built: the counter is only kept.
#include "view/thing_drawing.h"

uint16_t projectile_object_count = 0;
