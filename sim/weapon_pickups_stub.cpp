// Stand-in until weapon pick-ups and culling are built: nothing is removed.
#include "sim/weapon_pickups.h"

int32_t cull_dead_things(int32_t) {
    return 0;
}

int32_t cull_dropped_items(int32_t) {
    return 0;
}
