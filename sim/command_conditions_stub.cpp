// Stand-in until the command conditions are built: no condition ever holds, and a time
// condition does not count.
#include "sim/command_conditions.h"

int32_t check_command_condition(uint16_t, Thing*) {
    return 0;
}
