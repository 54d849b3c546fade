// Walking, waiting and approaching: the goal walk (ST_GOTO_POINT and every state that walks to
// a fixed point), the approach of another Thing (ST_GOTO_PERSON and the states that follow,
// block, scare, support or persuade someone), steered walking (ST_GOTO_POINT_REL) and the
// script's waiting state (ST_WAIT). Routes come from the route store, way point by way point.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr uint16_t kNotMeasured = 32000;    // lastdist before the way point is measured
inline constexpr int16_t kWaypointReached = -100;  // state_timer
inline constexpr int32_t kOutOfReach = 8388608;    // approach_thing's distance for no way

void walk_to_goal(Thing* person);
// The route-walking step of an approach.
void walk_route_to_thing(Thing* person);
// One turn of approaching gotoTI: the squared distance to it in map units.
int32_t approach_thing(Thing* person);
void walk_steered(Thing* person);
void wait_person(Thing* person);
// Sends a non-agent back to its post after an engagement.
void return_to_post(Thing* person);
