// The shared store of planned routes: fixed records of four way points each, chained per
// Thing. Way points are held in map units (256 to a cell).
#pragma once

#include <cstdint>

struct Thing;

struct Route {
    uint8_t waypoint_count;  // way points of the whole route; 0 in a free record
    int16_t x[4];
    int16_t z[4];
    uint16_t next;  // next record of the chain, 0 = last; in a free record the next free one
};

inline constexpr int32_t kRouteRecords = 1600;
inline constexpr int32_t kRouteStoreLimit = 1596;
// The most way points a stored route can hold (its count is a byte).
inline constexpr int32_t kMaxStoredWaypoints = 255;

extern Route routes[kRouteRecords];  // record 0 is never handed out
extern uint16_t route_free_head;
extern uint16_t path_count;  // records in use, record 0 counted

void init_route_store();
// Stores smoothed_path as the Thing's route, replacing any it held. A store too full, or a
// path of more way points than a route can hold, leaves the Thing without a route.
void store_route(Thing& thing);
// 1 when the route is finished (or there was none), else 0.
int32_t advance_route(Thing& thing);
void free_route(Thing& thing);
