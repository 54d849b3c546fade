// A route under construction: start, goal and up to 256 way points, all in world units
// (65536 to a cell; y is the world z).
#pragma once

#include <cstdint>

inline constexpr int32_t kRoutePathPoints = 256;

struct RoutePoint {
    int32_t x;
    int32_t z;
};

struct RoutePath {
    int32_t start_x;
    int32_t start_z;
    int32_t goal_x;
    int32_t goal_z;
    int32_t count;  // 0 = no route; the last point is the goal
    RoutePoint points[kRoutePathPoints];
};

// Written by the mesh searches.
extern RoutePath search_path;
// Written by corner offsetting and the one-point routes; read by the route store.
extern RoutePath smoothed_path;
