// Stand-in until the collision vectors are built: only their free-list heads.
#include "sim/collision_vectors.h"

uint16_t free_col_vect = 0;
uint16_t free_col_vect_link = 0;
