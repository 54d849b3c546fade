// Stand-in until area destruction is built: no devastation ever starts.
#include "sim/area_destruction.h"

int32_t devastation_countdown = 0;
int32_t devastation_x = 0;
int32_t devastation_z = 0;

void devastate_area(int32_t, int32_t) {}
