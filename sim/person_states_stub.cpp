// Stand-in until the person state machine is built: a guard keeps no distance of its own.
#include "sim/person_states.h"

uint8_t formation_distance(int32_t, int32_t) {
    return 0;
}
