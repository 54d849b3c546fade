// Flying vehicles: floating and bobbing while parked, taking off to a cruising height that
// stacks flyers met on the way above one another, following a flyer route, hovering, landing,
// and the traffic flyers that leave the map at its nearest edge and come back elsewhere on a
// new route. Also the fly-to-a-point sequence that level data may give any road vehicle, and
// the height of the structure under a point for the vehicle shadows. Heights of the states from
// take-off to landing, hovering and the traffic states are in eighths (see vehicle_update).
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int8_t kBobTableEnd = 99;
inline constexpr int32_t kBobTableSize = 60;
// The first 33 entries settle in once; entries 33 to 58 repeat.
extern const int8_t bob_table[kBobTableSize];

void bob_idle_flyer(Thing* flyer);
void climb_flyer(Thing* flyer);
void cruise_flyer(Thing* flyer);
void land_flyer(Thing* flyer);
void hover_flyer(Thing* flyer);
void fly_to_point(Thing* vehicle);
void descend_to_park(Thing* vehicle);

// In eighths: the cruising height over the flyer's cell, raised for every flyer of a lower
// index standing in the cells around it.
int32_t flyer_cruise_height(const Thing* flyer);
// A traffic flyer at the edge: a new route in from a random edge point; 0 when none was found.
int32_t reenter_flyer_at_edge(Thing* flyer);
// A passenger wants out: 1 when the flyer starts landing. Alias land_vehicle.
int32_t land_flyer_for_exit(Thing* flyer);
// Pitches the vehicle to the highest ground ahead; returns that height.
int32_t follow_terrain_ahead(Thing* vehicle);
// Map units: in eighths, the base of the highest structure level at the point at or below
// `limit`, or the ground.
int32_t column_height_at(int32_t x, int32_t z, int32_t limit);
