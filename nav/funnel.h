// Route requests over the working mesh: locate both ends, search a corridor (usually once
// from each end), and turn the corridor into the shortest polyline through it with a funnel.
// All coordinates are world units.
#pragma once

#include <cstdint>

#include "nav/route_path.h"
#include "nav/route_search.h"

extern int32_t route_start_triangle;
extern int32_t route_triangles[kCorridorCapacity];
extern int32_t other_route_triangles[kCorridorCapacity];
extern RoutePath measure_path;

struct Funnel {
    int32_t apex_x, apex_y;
    int32_t left_x, left_y, left_index;
    int32_t right_x, right_y, right_index;
};

// -1 when the point lies beyond the left ray, +1 beyond the right ray, else 0.
int32_t funnel_side(int32_t x, int32_t y, const Funnel& funnel);
// Builds the way points from A to B through the corridor (list from A's triangle to B's,
// n steps) into path and adds the route's length to *length. Returns the number of way
// points, or -1 when the corridor is broken, needs more than 256 points or swings.
int32_t route_to_path(const RouteEnd& a, const RouteEnd& b, const int32_t* list, int32_t n,
                      RoutePath& path, int64_t* length);
// Floor of the square root, exact over the whole range.
uint64_t route_length_root(uint64_t value);

// Corridor from s to g written into list (kCorridorCapacity entries); steps or -1.
int32_t search_both_ways_people(int32_t s, int32_t g, int32_t* list);
int32_t search_both_ways_offroad(int32_t s, int32_t g, int32_t* list);
int32_t search_both_ways_flying(int32_t s, int32_t g, int32_t* list);
int32_t search_one_way_people(int32_t s, int32_t g, int32_t* list);

// The requests leave their answer in path: count = way points, 0 when none was found.
void find_route(int16_t start_triangle, int16_t goal_triangle, RoutePath& path, int32_t start_x,
                int32_t start_z, int32_t goal_x, int32_t goal_z);
void find_route_points(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                       int32_t goal_z);
void find_route_one_way(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                        int32_t goal_z);
void find_offroad_route(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                        int32_t goal_z);
void find_flying_route(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                       int32_t goal_z);
