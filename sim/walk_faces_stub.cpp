// Stand-in until walk faces are built: no point lies on a face.
#include "sim/walk_faces.h"

int32_t test_point_on_face4(Thing*, int32_t, int32_t, int32_t) {
    return 0;
}
