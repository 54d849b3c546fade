// Stand-in until person movement is built: no wall stops a step.
#include "sim/person_collision.h"

int32_t check_cell_col_vects(Thing*, int32_t, int32_t, int32_t, int32_t) {
    return 0;
}
