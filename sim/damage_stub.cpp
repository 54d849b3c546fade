// Stand-in until damage is built: razor wire harms nobody, a wire segment stays where it is,
// and shots and walls take no damage.
#include "sim/damage.h"

int32_t razor_wire_strike(Thing*, int16_t) {
    return 0;
}

void remove_wire_segment(int16_t) {}

int32_t damage_thing(int32_t, int32_t, int32_t, int32_t, int32_t, int16_t, int32_t) {
    return 0;
}

void damage_wall(uint16_t, int32_t) {}
