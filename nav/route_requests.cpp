/*
 * Turns a request to send a person or a vehicle somewhere into a route stored on the Thing. Point,
 * thing and vehicle requests first try a direct one-point route when both ends share a walk area;
 * otherwise a mesh search fills search_path, its corners are offset into smoothed_path, and
 * store_route reads the result from there. Both paths are globals, so one request must be finished
 * before the next begins. A person whose search fails is latched out of later requests, while a
 * vehicle is sent to a fallback point instead.
 */
#include "nav/route_requests.h"

#include <algorithm>
#include <cstdlib>

#include "nav/corner_offsets.h"
#include "nav/funnel.h"
#include "nav/mesh.h"
#include "nav/nav_hooks.h"
#include "nav/road_vehicle_fields.h"
#include "nav/route_debug.h"
#include "nav/route_store.h"
#include "nav/walk_face_points.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"

int32_t route_searches_this_frame = 0;
int32_t direct_routes_this_frame = 0;
int32_t thing_route_load = 0;

namespace {

constexpr uint8_t kFlags3ShortHop = 0x10;
constexpr uint16_t kFarDistance = 32000;
constexpr int32_t kShortHop = 1048576;  // 16 cells
constexpr int32_t kPersonOffset = 128;
constexpr int32_t kVehicleOffset = 256;

struct RouteEndpoint {
    bool valid;
    int32_t x, z;  // world units
    // -1 for a point that is not tied to a walk face.
    int16_t triangle;
};

bool thing_on_map(const Thing& t) {
    return map_point_on_map(t.x >> 8, t.z >> 8);
}

// 0 stands for no walk area and must not count as a match, which is why callers test for it before
// comparing two areas. The point is not checked against the map here, so callers do that first.
uint8_t walk_area_at(int32_t map_x, int32_t map_z) {
    if (!my_big_map) return 0;
    return map_cell(map_x >> 8, map_z >> 8).walk_area;
}

uint8_t walk_area_of(const Thing& t) {
    return walk_area_at(t.x >> 8, t.z >> 8);
}

Thing* thing_by_index(int32_t index) {
    if (!things || !is_thing_index(index)) return nullptr;
    return thing_at(index);
}

// Once refused, a person is turned away at once on later requests until the flag is cleared;
// player agents may keep trying.
bool latched_out(const Thing& p) {
    return !is_player_agent(p) && (p.flags2 & THING_FLAG2_NO_ROUTE);
}

// Sets the latch that latched_out tests and returns 0, so that callers can pass the result
// straight on.
int32_t refuse(Thing& p) {
    p.flags2 |= THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE;
    return 0;
}

void clear_event_count_unless_panicking(Thing& p) {
    if (!(p.flags2 & THING_FLAG2_PANIC)) p.event_count = 0;
}

// Fills smoothed_path directly, since a single straight leg has no corners to offset.
void store_one_point_route(Thing& t, int32_t start_x, int32_t start_z, int32_t goal_x,
                           int32_t goal_z) {
    smoothed_path.start_x = start_x;
    smoothed_path.start_z = start_z;
    smoothed_path.goal_x = goal_x;
    smoothed_path.goal_z = goal_z;
    smoothed_path.count = 1;
    smoothed_path.points[0] = {goal_x, goal_z};
    store_route(t);
}

RouteEndpoint endpoint(const FacePoint& p, int32_t triangle) {
    return {p.valid, to_world(p.x), to_world(p.z), static_cast<int16_t>(triangle)};
}

RouteEndpoint own_position(const Thing& t) {
    return {true, t.x, t.z, -1};
}

// The point of the walk face under a Thing, with its mesh triangle; invalid when the Thing
// stands on no face or the face lies outside the 3D store.
RouteEndpoint walk_face_endpoint(const Thing& t) {
    // The sign of object_face tells the kind: above zero a walk face, below zero a walk quad under
    // the negated number.
    if (t.object_face > 0) {
        return endpoint(walk_face_centre(t.object_face), walk_face_triangle(t.object_face));
    }
    if (t.object_face < 0) {
        const int32_t quad = -t.object_face;
        if (t.flags & THING_FLAG_QUAD_FAR_HALF)
            return endpoint(walk_quad_far_point(quad), walk_quad_triangle(quad, 1));
        return endpoint(walk_quad_point(quad), walk_quad_triangle(quad, 0));
    }
    return {false, 0, 0, -1};
}

RouteEndpoint route_start_of(const Thing& t) {
    const RouteEndpoint face = walk_face_endpoint(t);
    return face.valid ? face : own_position(t);
}

// A failed search still leaves the person a route, one straight leg to the goal, although the
// result is 0 and the person is latched out.
int32_t finish_person_search(Thing& p, const RouteEndpoint& start, int32_t goal_x, int32_t goal_z) {
    if (search_path.count == 0) {
        store_one_point_route(p, start.x, start.z, goal_x, goal_z);
        count_route_failure(0);
        return refuse(p);
    }
    offset_route_corners(search_path, smoothed_path, kPersonOffset);
    store_route(p);
    return 1;
}

// The longer side plus half the shorter: (300, 400) gives 550 where the true distance is 500. The
// clamp lets far corners of the world fit 32 bits.
int32_t quick_distance(int64_t dx, int64_t dz) {
    dx = std::llabs(dx), dz = std::llabs(dz);
    return static_cast<int32_t>(
        std::min<int64_t>(std::max(dx, dz) + (std::min(dx, dz) >> 1), INT32_MAX));
}

// The short hop without a search from the far end: a random half of the eligible requests.
bool takes_one_way_hop(const Thing& p, const RouteEndpoint& start, const RouteEndpoint& goal) {
    // The random draw stands last, so a number is used up only when the other conditions hold;
    // moving it would change the sequence for later users of the generator.
    return quick_distance(int64_t(goal.x) - start.x, int64_t(goal.z) - start.z) < kShortHop &&
           start.triangle == -1 && goal.triangle == -1 && !is_player_agent(p) && p.PTARG != 0 &&
           p.area_command == 0 && !(p.flags & THING_FLAG_PERSUADED) && p.subtype != 7 &&
           (game_random() & 1);
}

using TraceFunction = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t*, int32_t*);
using VehicleSearch = void (*)(RoutePath&, int32_t, int32_t, int32_t, int32_t);

// Tries the cheap answers first: a shared walk area, then a clear straight line, and only then a
// search. It returns 0 just for points off the map; a failed search still gives a route and
// returns 1.
int32_t route_vehicle(Thing& v, int32_t x, int32_t z, TraceFunction trace, VehicleSearch search) {
    if (!thing_on_map(v) || !map_point_on_map(x, z)) return 0;
    const int32_t goal_x = to_world(x), goal_z = to_world(z);
    const uint8_t area = walk_area_of(v);
    if (area != 0) {
        ++direct_routes_this_frame;
        if (walk_area_at(x, z) == area) {
            store_one_point_route(v, v.x, v.z, goal_x, goal_z);
            return 1;
        }
    }
    // Preset to the vehicle's own position, so if the trace writes no other point, the fallback
    // route ends where the vehicle stands.
    int32_t fallback_x = v.x >> 8, fallback_z = v.z >> 8;
    if (trace(v.x >> 8, v.z >> 8, x, z, &fallback_x, &fallback_z)) {
        store_one_point_route(v, v.x, v.z, goal_x, goal_z);
        return 1;
    }
    // Each way out below has to select 1 again: the person requests select nothing themselves and
    // would otherwise search the vehicles' triangulation.
    triangulation_select(2);
    ++route_searches_this_frame;
    search(search_path, v.x, v.z, goal_x, goal_z);
    if (search_path.count != 0) {
        offset_route_corners(search_path, smoothed_path, kVehicleOffset);
        store_route(v);
        triangulation_select(1);
        return 1;
    }
    count_route_failure(0xFF);
    triangulation_select(1);
    store_one_point_route(v, v.x, v.z, to_world(fallback_x), to_world(fallback_z));
    return 1;
}

// The records of a route dropped by a refused request go back to the store rather than
// being forgotten, so that the store does not run dry.
void drop_route_records(Thing& t) {
    if (t.route == 0) return;
    // Carries the stray flag across free_route: if it was set before, it is set afterwards.
    const uint32_t stray = t.flags & THING_FLAG_STRAY;
    free_route(t);
    t.flags |= stray;
}

void route_to_face_goal(Thing& p, const RouteEndpoint& goal) {
    // Tested before any refusal, so a person riding in a vehicle is not latched out by a request
    // that cannot apply yet.
    if (p.flags & THING_FLAG_IN_VEHICLE) return;
    if (latched_out(p)) {
        refuse(p);
        return;
    }
    p.lastdist = kFarDistance;
    clear_event_count_unless_panicking(p);
    if (!thing_on_map(p) || !goal.valid) {
        refuse(p);
        return;
    }
    const RouteEndpoint start = route_start_of(p);
    ++route_searches_this_frame;
    find_route(start.triangle, goal.triangle, search_path, start.x, start.z, goal.x, goal.z);
    finish_person_search(p, start, goal.x, goal.z);
}

}  // namespace

int32_t route_to_point(Thing& p, int32_t x, int32_t z) {
    clear_event_count_unless_panicking(p);
    if (latched_out(p)) return refuse(p);
    if (p.flags & THING_FLAG_IN_VEHICLE) return 0;
    p.lastdist = kFarDistance;
    if (!thing_on_map(p) || !map_point_on_map(x, z)) {
        // This refusal gives the old route back, whereas the latched one above leaves it in place.
        drop_route_records(p);
        return refuse(p);
    }
    const int32_t goal_x = to_world(x), goal_z = to_world(z);
    const uint8_t area = walk_area_of(p);
    if (area != 0 && area == walk_area_at(x, z)) {
        ++direct_routes_this_frame;
        store_one_point_route(p, p.x, p.z, goal_x, goal_z);
        return 1;
    }
    ++route_searches_this_frame;
    const RouteEndpoint face = walk_face_endpoint(p);
    if (face.valid) {
        // The goal is a bare map point, so it goes in with triangle -1.
        find_route(face.triangle, -1, search_path, face.x, face.z, goal_x, goal_z);
        return finish_person_search(p, face, goal_x, goal_z);
    }
    find_route_points(search_path, p.x, p.z, goal_x, goal_z);
    return finish_person_search(p, own_position(p), goal_x, goal_z);
}

int32_t route_to_thing(Thing& p, const Thing& target) {
    // Of the people in vehicles, only those in a train carriage may be routed.
    if (p.flags & THING_FLAG_IN_VEHICLE) {
        const Thing* v = thing_by_index(p.vehicle);
        if (!v || v->subtype != VEHICLE_TRAIN_CARRIAGE) return 0;
    }
    if (latched_out(p)) return refuse(p);
    // A target outside the person's command area is approached by at most 2048 map units, or 8
    // cells, along each axis. One 5000 units away in x and 300 in z gives a step of 2048 and 300,
    // and the request becomes one for a point.
    if (p.area_command != 0 &&
        !nav_hooks.point_in_command_area(p.area_command, target.x >> 8, target.z >> 8)) {
        const int32_t dx = std::clamp((target.x >> 8) - (p.x >> 8), -2048, 2048);
        const int32_t dz = std::clamp((target.z >> 8) - (p.z >> 8), -2048, 2048);
        return route_to_point(p, (p.x >> 8) + dx, (p.z >> 8) + dz);
    }
    clear_event_count_unless_panicking(p);
    p.lastdist = kFarDistance;
    // Set ahead of the map checks, so it stays set when the request is refused below.
    p.flags2 |= THING_FLAG2_ROUTED_TO_THING;
    if (!thing_on_map(p) || !thing_on_map(target)) return refuse(p);
    const uint8_t area = walk_area_of(p);
    if (area != 0 && area == walk_area_of(target)) {
        ++direct_routes_this_frame;
        store_one_point_route(p, p.x, p.z, target.x, target.z);
        return 1;
    }
    const RouteEndpoint start = route_start_of(p);
    RouteEndpoint goal = walk_face_endpoint(target);
    if (!goal.valid) {
        goal = own_position(target);
        const Thing* carriage = thing_by_index(target.vehicle);
        if ((target.flags & THING_FLAG_IN_VEHICLE) && carriage &&
            carriage->subtype == VEHICLE_TRAIN_CARRIAGE) {
            // Returns without refusing, so the person may ask again.
            if (carriage->type != THING_TYPE_VEHICLE) return 0;
            // For a carriage, max_health is used as the number of a walk quad, so a passenger can
            // be reached on the mesh and not just at a map position.
            const int32_t floor = carriage->max_health;
            goal = endpoint(walk_quad_far_point(floor), walk_quad_triangle(floor, 1));
            if (!goal.valid) goal = own_position(target);
        }
    }
    ++route_searches_this_frame;
    if (takes_one_way_hop(p, start, goal)) {
        p.flags3 |= kFlags3ShortHop;
        ++thing_route_load;
        find_route_one_way(search_path, start.x, start.z, goal.x, goal.z);
        nav_hooks.make_person_run(p);
    } else {
        // Cleared on this branch so that a flag left by an earlier short hop does not mark a fully
        // searched route.
        p.flags3 &= ~kFlags3ShortHop;
        ++thing_route_load;
        find_route(start.triangle, goal.triangle, search_path, start.x, start.z, goal.x, goal.z);
    }
    return finish_person_search(p, start, goal.x, goal.z);
}

// The signs run opposite to object_face: here -7 means walk face 7, and 7 means walk quad 7.
void route_to_face(Thing& p, int32_t face) {
    if (face < 0)
        route_to_face_goal(p, endpoint(walk_face_centre(-face), walk_face_triangle(-face)));
    else
        route_to_face_goal(p, endpoint(walk_quad_point(face), walk_quad_triangle(face, 0)));
}

void route_to_face_point(Thing& p, int32_t face, int32_t x, int32_t z) {
    // A walk face has one triangle, but a quad has two, so the point decides which of them holds
    // the goal.
    const int32_t triangle =
        face < 0 ? walk_face_triangle(-face) : walk_quad_triangle_at(face, x, z);
    // The face only vouches for the goal; the coordinates used are the caller's, not the face's
    // centre.
    const bool valid = face < 0 ? walk_face_centre(-face).valid : walk_quad_point(face).valid;
    route_to_face_goal(p, {valid, to_world(x), to_world(z), static_cast<int16_t>(triangle)});
}

// Flying and off-road vehicles share route_vehicle and differ in the line trace and the mesh
// search passed to it.
int32_t route_flying_vehicle(Thing& v, int32_t x, int32_t z) {
    return route_vehicle(v, x, z, nav_hooks.trace_flyable_line, find_flying_route);
}

int32_t route_offroad_vehicle(Thing& v, int32_t x, int32_t z) {
    return route_vehicle(v, x, z, nav_hooks.trace_drivable_line, find_offroad_route);
}
