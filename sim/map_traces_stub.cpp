// Stand-in until the map traces are built: every point is free.
#include "sim/map_traces.h"

int32_t point_blocked(int32_t, int32_t, int32_t) {
    return 0;
}
