// Stand-in until boarding is built: nobody gets in or out.
#include "sim/person_vehicles.h"

void use_vehicle_turn(Thing*) {}
void ride_vehicle_turn(Thing*) {}
void catch_train_turn(Thing*) {}
void exit_ferry_turn(Thing*) {}
