// Stand-in until lighting is built: the switch is only kept.
#include "view/lighting.h"

uint8_t distance_shading = 0;
