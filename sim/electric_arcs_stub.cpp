// Stand-in until electric arcs are built: no arc is made.
#include "sim/electric_arcs.h"

void arc_to_person(int32_t, int32_t, int32_t, Thing*, int32_t, int16_t) {}
