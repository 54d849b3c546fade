// Boarding vehicles, trains and ferries.
#pragma once

struct Thing;

void use_vehicle_turn(Thing* person);   // ST_USE_VEHICLE
void ride_vehicle_turn(Thing* person);  // ST_WAIT_VEHICLE
void catch_train_turn(Thing* person);   // ST_CATCH_TRAIN
void exit_ferry_turn(Thing* person);    // ST_EXIT_FERRY
