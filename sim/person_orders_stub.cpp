// Stand-in until the players' orders are built: nobody may get into a vehicle.
#include "sim/person_orders.h"

int32_t can_board_vehicle(Thing*, Thing*) {
    return 0;
}
void enter_vehicle(Thing*, Thing*) {}
