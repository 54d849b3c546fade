// Stand-in until blasts are built: a blast reaches nothing, and a trace meets nothing on its
// way.
#include "sim/blast.h"

void apply_blast(int32_t, int32_t, int32_t, int32_t, int32_t, int16_t) {}

int32_t trace_throw(int32_t, int32_t, int32_t, int32_t&, int32_t&, int32_t&, const Thing*) {
    return 0;
}
