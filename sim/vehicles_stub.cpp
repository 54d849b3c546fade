// Stand-in until vehicles are built: a destroyed vehicle stays as it is and nothing burns.
#include "sim/vehicles.h"

int32_t vehicle_destroyed(Thing*) {
    return 42;
}
void set_vehicle_burning(Thing*) {}
