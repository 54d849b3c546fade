// Vehicles running into each other and into small scenery.
#pragma once

#include <cstdint>

struct Thing;
struct SimpleThing;

// Crashes of the vehicle with the vehicles and crushable scenery near its two ends.
void check_vehicle_collisions(Thing* vehicle);
// A parked road car hit by another sinks a little: its object and its height lose a 16th.
void squash_parked_car(Thing* car, Thing* other);
// 1 when a vehicle or a crater crushes the scenery sprite, else 0.
int32_t is_crushable_scenery(const SimpleThing* scenery);
