// Stand-in until damage is built: razor wire harms nobody, and a wire segment stays where it
// is.
#include "sim/damage.h"

int32_t razor_wire_strike(Thing*, int16_t) {
    return 0;
}

void remove_wire_segment(int16_t) {}
