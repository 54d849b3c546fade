// Stand-in until persuasion is built: nobody can be persuaded and nobody follows.
#include "sim/persuasion.h"

int32_t find_persuasion_target(Thing*, int32_t, int32_t* cost) {
    if (cost) *cost = 0;
    return 0;
}

void persuade_person(Thing*, int32_t) {}
void persuade_target(Thing*, Thing*, int32_t) {}
void release_follower(Thing*) {}
