// What a road car sees ahead of it: mines it sets off, people it runs over, vehicles it stops
// for; and the searches for cars near a point and people near a crossing.
#pragma once

#include <cstdint>

struct Thing;

// 1 when a vehicle ahead blocks the car (it then stops this turn), else 0.
int32_t look_ahead_for_obstacles(Thing* car);
// 1 when the vehicle's look-ahead point reaches the other vehicle.
int32_t will_hit_vehicle(const Thing* vehicle, const Thing* other);
// 1 when another road car's front or back lies near the point (map units); the second only
// counts parked cars.
int32_t is_road_car_near(int32_t x, int32_t z, const Thing* self);
int32_t is_parked_car_near(int32_t x, int32_t z, const Thing* self);
// 1 when a living person stands within a cell of the node (a node index).
int32_t pedestrian_near_node(int32_t node);
