// Stand-in until blasts are built: a blast reaches nothing.
#include "sim/blast.h"

void apply_blast(int32_t, int32_t, int32_t, int32_t, int32_t, int16_t) {}
