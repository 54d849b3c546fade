// Stand-in until the collision vectors are built: only their free-list heads, and walls stay.
#include "sim/collision_vectors.h"

uint16_t free_col_vect = 0;
uint16_t free_col_vect_link = 0;

int32_t remove_owner_link(MapCell&, int16_t) {
    return 0;
}
