// Stand-in until damage is built: razor wire harms nobody.
#include "sim/damage.h"

int32_t razor_wire_strike(Thing*, int16_t) {
    return 0;
}
