// The one way to send any vehicle to a point, for a driver's order or a mission script: road
// cars by a road route, flyers by a flyer route, the hover vehicle and the walking machine by
// an off-road route, node followers along a chain of their nodes.
#pragma once

#include <cstdint>

struct Thing;

// x and z in map units. 1 when a route was set, else 0.
int32_t order_vehicle_to_point(Thing* vehicle, int32_t x, int32_t z);
// The vehicle's way point from the current point of its stored route.
void take_route_way_point(Thing& vehicle);
