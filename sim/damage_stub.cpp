// Stand-in until damage is built: a wire segment stays where it is.
#include "sim/damage.h"

void remove_wire_segment(int16_t) {}
