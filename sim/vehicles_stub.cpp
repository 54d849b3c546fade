// Stand-in until vehicles are built: vehicles stay where they are.
#include "sim/vehicles.h"

void order_vehicle_to_point(Thing*, int32_t, int32_t) {}
