// Stand-in until the players' orders are built: no guard takes up protecting, no vehicle can
// be boarded and nobody gets into or out of one.
#include "sim/person_orders.h"

void protect_person(Thing*, Thing*) {}

int32_t can_board_vehicle(Thing*, Thing*) {
    return 0;
}

void enter_vehicle(Thing*, Thing*) {}

void exit_vehicle(Thing*) {}
