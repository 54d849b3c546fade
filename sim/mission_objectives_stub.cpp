// Stand-in until the mission objectives are built: no objective is ever met.
#include "sim/mission_objectives.h"

int32_t evaluate_objective(int32_t, int32_t) {
    return 0;
}
