// Stand-in until the rotated and moving object emitters are built: nothing is queued.
#include "view/object_emitters.h"

void draw_rotated_building(int32_t, int32_t, int32_t, uint16_t, Thing*) {}

int32_t draw_moving_object(int32_t, int32_t, int32_t, uint16_t, Thing*) {
    return 0;
}
