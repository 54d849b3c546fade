// Stand-in until vehicles are built: vehicles stay where they are, and a destroyed vehicle
// stays as it is and nothing burns.
#include "sim/vehicles.h"

void order_vehicle_to_point(Thing*, int32_t, int32_t) {}

int32_t vehicle_destroyed(Thing*) {
    return 42;
}

void set_vehicle_burning(Thing*) {}
