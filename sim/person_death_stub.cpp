// Stand-in until injury and death are built: nobody dies and nobody is pushed.
#include "sim/person_death.h"

void kill_person(Thing*, uint8_t) {}
void start_hit_recoil(Thing*, int32_t, int32_t, int32_t, uint8_t) {}
