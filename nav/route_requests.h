// Requests that turn "go from here to there" into a stored route: people over mesh 1,
// flying and off-road vehicles over mesh 2. Goals are in map units.
#pragma once

#include <cstdint>

struct Thing;

extern int32_t route_searches_this_frame;
extern int32_t direct_routes_this_frame;
extern int32_t thing_route_load;

// 1 = route stored; 0 = refused or no route found (a one-point route is then stored).
int32_t route_to_point(Thing& person, int32_t x, int32_t z);
int32_t route_to_thing(Thing& person, const Thing& target);
// face < 0: the triangle face -face; face >= 0: the quad face.
void route_to_face(Thing& person, int32_t face);
void route_to_face_point(Thing& person, int32_t face, int32_t x, int32_t z);
// The face argument of the two requests above for a walk face named as a Thing's
// object_face, the orders and the mouse name it (a triangle positive, a quad negated): the
// requests take the opposite sign.
constexpr int32_t route_face(int32_t walk_face) {
    return -walk_face;
}
// 0 when the vehicle or the goal lies off the map; else 1.
int32_t route_flying_vehicle(Thing& vehicle, int32_t x, int32_t z);
int32_t route_offroad_vehicle(Thing& vehicle, int32_t x, int32_t z);
