// Setting up a vehicle's driving state when the level loader or the walking-machine builder
// makes it: common values for the vehicles that do not drive on the road network, and for
// the rest a place on the nearest road segment.
#pragma once

struct Thing;

void init_vehicle_drive(Thing& vehicle);
