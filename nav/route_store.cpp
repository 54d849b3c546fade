/*
 * Keeps routes as chains of records drawn from one free list, which runs through the same next
 * fields. store_route copies smoothed_path into a new chain, advance_route gives records back as
 * way points are passed, and free_route drops what remains. init_route_store must run first, since
 * a zeroed store has no free record to hand out. path_count follows each take and release and
 * decides whether a new route fits.
 */
#include "nav/route_store.h"

#include <algorithm>

#include "nav/route_path.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"

Route routes[kRouteRecords];
uint16_t route_free_head = 0;
uint16_t path_count = 0;
RoutePath search_path;
RoutePath smoothed_path;

namespace {

bool is_route_record(int32_t r) {
    return r > 0 && r < kRouteRecords;
}

void release_route_record(uint16_t r) {
    routes[r].waypoint_count = 0;
    routes[r].next = route_free_head;
    route_free_head = r;
    --path_count;
}

uint16_t take_route_record() {
    const uint16_t r = route_free_head;
    route_free_head = routes[r].next;
    routes[r].next = 0;
    ++path_count;
    return r;
}

void release_chain(uint16_t head) {
    // A chain never holds more records than the store.
    for (int32_t steps = 0; is_route_record(head) && steps < kRouteRecords; ++steps) {
        // Read before the release, which reuses next for the free list.
        const uint16_t next = routes[head].next;
        release_route_record(head);
        head = next;
    }
}

// Way points outside the map would wrap in 16 bits and send the walker across the map.
int16_t map_unit_waypoint(int32_t world) {
    return static_cast<int16_t>(std::clamp(world >> 8, 0, 32767));
}

}  // namespace

void init_route_store() {
    // Whole records are cleared: way points of a level played before must not survive in
    // the free records.
    for (int32_t r = 0; r < kRouteRecords - 1; ++r) {
        routes[r] = Route{};
        routes[r].next = static_cast<uint16_t>(r + 1);
    }
    routes[kRouteRecords - 1] = Route{};
    route_free_head = 1;
    path_count = 1;
}

void store_route(Thing& thing) {
    if (thing.route != 0) {
        release_chain(thing.route);
        thing.route = 0;
    }
    const int32_t n = smoothed_path.count;
    // A route takes at most (n >> 2) + 1 records, so with path_count no higher than 1596 - (n >>
    // 2) the free list cannot run out below. The old route is already gone when this refuses.
    if (n < 0 || n > kMaxStoredWaypoints || path_count + (n >> 2) > kRouteStoreLimit ||
        !is_route_record(route_free_head))
        return;
    uint16_t current = take_route_record();
    thing.route = current;
    routes[current].waypoint_count = static_cast<uint8_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        if ((i & 3) == 0 && i > 3) {
            const uint16_t r = take_route_record();
            routes[current].next = r;
            // The total is repeated in each record because advance_route reads it from whichever
            // record is the head by then.
            routes[r].waypoint_count = static_cast<uint8_t>(n);
            current = r;
        }
        routes[current].x[i & 3] = map_unit_waypoint(smoothed_path.points[i].x);
        routes[current].z[i & 3] = map_unit_waypoint(smoothed_path.points[i].z);
    }
    thing.waypoint = 0;
}

int32_t advance_route(Thing& thing) {
    if (thing.route == 0) return 1;
    if (!is_route_record(thing.route)) {
        thing.route = 0;
        return 1;
    }
    ++thing.waypoint;
    Route& head = routes[thing.route];
    // Earlier records have gone back by now, so one is left to release. With 5 way points,
    // waypoint 4 frees the first record and 5 frees the second.
    if (thing.waypoint >= head.waypoint_count) {
        release_route_record(thing.route);
        thing.route = 0;
        return 1;
    }
    if ((thing.waypoint & 3) == 0) {
        const uint16_t next = head.next;
        release_route_record(thing.route);
        thing.route = next;
    }
    return 0;
}

void free_route(Thing& thing) {
    // Cleared even when no route is held; the fields below change only with one.
    thing.flags2 &= ~THING_FLAG2_ROUTE_FAILED;
    if (thing.route == 0) return;
    if (thing.type == THING_TYPE_PERSON) thing.lastdist = 32000;
    release_chain(thing.route);
    thing.route = 0;
    thing.waypoint = 0;
    thing.flags &= ~THING_FLAG_STRAY;
}
