// Road routes of cars: finding a route to the road segment nearest a point, packing it
// into the car as 2-bit turn choices (the link slot to take at each node), refilling them,
// and the new goals of cars that stand parked or at a stop node.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int32_t kMaxPackedTurns = 16;

// 1 when a road route leads from the car's node to the segment nearest (x, z), else 0.
int32_t check_road_route(Thing& car, int32_t x, int32_t z);
// 0 = no road or no route; 1 = route planned; 2 = the car is already on the segment short of
// its stop point and is set to stopping there.
int32_t plan_road_route(Thing& car, int32_t x, int32_t z);
// Refills up to 16 turn choices from the car's node to its target node; 0 when there is no
// route.
int32_t refresh_road_route(Thing& car);
// The next link slot (0 to 3); only while is_road_route_empty is 0.
int32_t pop_road_turn(Thing& car);
int32_t is_road_route_empty(const Thing& car);

// New goals for cars that stand: parking, parked and at a stop node. Each returns 1.
int32_t abort_vehicle_parking(Thing& car, int32_t x, int32_t z);
int32_t unpark_vehicle(Thing& car, int32_t x, int32_t z);
int32_t restart_stopped_vehicle(Thing& car, int32_t x, int32_t z);
