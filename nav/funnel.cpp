/*
 * Answers route requests by turning two points into a corridor of triangles and the corridor into
 * way points. Each request goes through run_request, which sets the shared end points, finds the
 * two triangles, lets a search pair fill route_triangles and lays the final path with
 * route_to_path. The two-way pairs search from both ends, measure each corridor in measure_path
 * and keep the shorter one. The end points, both triangle lists and measure_path are globals, so
 * one request must finish before the next begins.
 */
#include "nav/funnel.h"

#include <algorithm>
#include <utility>

#include "nav/mesh.h"
#include "nav/mesh_locate.h"
#include "nav/route_debug.h"

// Set by each request as soon as its start is located, even if no route follows.
int32_t route_start_triangle = -1;
int32_t route_triangles[kCorridorCapacity];
int32_t other_route_triangles[kCorridorCapacity];
RoutePath measure_path;

namespace {

using SearchFunction = int32_t (*)(int32_t goal, int32_t start, int32_t* list);

// Each squared difference can reach 2^64, so the sum is formed in 128 bits and capped at the
// largest 64-bit value before the root is taken.
int64_t distance_between(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const __int128 dx = x2 - x1, dy = y2 - y1;
    const unsigned __int128 sum = static_cast<unsigned __int128>(dx * dx + dy * dy);
    const uint64_t capped = sum > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(sum);
    return static_cast<int64_t>(route_length_root(capped));
}

struct Portal {
    int32_t left_x, left_y, right_x, right_y;
};

// Portal j is the edge between list[j] and list[j + 1], so a corridor of n steps has portals 0 to
// n - 1 and n + 1 triangles.
bool load_portal(const int32_t* list, int32_t j, Portal& p) {
    return edge_points1(list[j], list[j + 1], &p.left_x, &p.left_y, &p.right_x, &p.right_y) != -42;
}

// Opens the funnel to the full width of one portal and leaves the apex alone, so the caller must
// have placed the apex already.
void set_funnel_sides(Funnel& f, const Portal& p, int32_t index) {
    f.left_x = p.left_x;
    f.left_y = p.left_y;
    f.left_index = index;
    f.right_x = p.right_x;
    f.right_y = p.right_y;
    f.right_index = index;
}

void swap_route_points() {
    std::swap(route_point_a, route_point_b);
}

// Copies steps + 1 entries, as a corridor has one triangle more than it has steps: 7, 4, 9 with
// two steps becomes 9, 4, 7. The two lists must not overlap.
void copy_reversed(const int32_t* from, int32_t steps, int32_t* to) {
    for (int32_t i = 0; i <= steps; ++i) to[i] = from[steps - i];
}

// A search from B's triangle towards A's, with A and B exchanged around it.
int32_t search_towards_b(SearchFunction search, int32_t goal, int32_t start, int32_t* list) {
    swap_route_points();
    const int32_t steps = search(goal, start, list);
    // The exchange is undone at once, because the callers and run_request go on to use A as the
    // start and B as the goal.
    swap_route_points();
    return steps;
}

// A corridor found by one search and the length of the path through it. A path that cannot
// be laid through a found corridor fails the whole two-way search.
struct Corridor {
    int32_t steps;  // below 0: the search found none
    int64_t length;
    bool path_failed;
};

// Towards A, into the caller's list.
Corridor corridor_towards_a(SearchFunction search, int32_t s, int32_t g, int32_t* list) {
    // The search's goal is s, and the list begins with the goal's triangle, so this corridor
    // already reads from A to B. The opposite search yields one from B to A, which has to be
    // reversed before it is handed out.
    Corridor c{search(s, g, list), 0, false};
    if (c.steps >= 0)
        c.path_failed =
            route_to_path(route_point_a, route_point_b, list, c.steps, measure_path, &c.length) < 0;
    return c;
}

// Towards B, into the other list.
Corridor corridor_towards_b(SearchFunction search, int32_t s, int32_t g) {
    Corridor c{search_towards_b(search, g, s, other_route_triangles), 0, false};
    if (c.steps >= 0)
        c.path_failed = route_to_path(route_point_b, route_point_a, other_route_triangles, c.steps,
                                      measure_path, &c.length) < 0;
    return c;
}

// The shorter corridor in the caller's list (B's on a tie, or when A has none).
int32_t shorter_corridor(const Corridor& a, const Corridor& b, int32_t* list) {
    // A wins only when strictly shorter. Otherwise B's corridor overwrites whatever A's search
    // left in the list, so b.steps must not be negative here.
    if (a.steps >= 0 && a.length < b.length) return a.steps;
    copy_reversed(other_route_triangles, b.steps, list);
    return b.steps;
}

// The vehicle pairs: towards A first, then towards B; both must be found.
int32_t search_both_ways_vehicle(SearchFunction back, SearchFunction forward, int32_t s, int32_t g,
                                 int32_t* list) {
    const Corridor a = corridor_towards_a(back, s, g, list);
    if (a.steps < 0 || a.path_failed) return -1;
    const Corridor b = corridor_towards_b(forward, s, g);
    if (b.steps < 0 || b.path_failed) return -1;
    return shorter_corridor(a, b, list);
}

struct TriangleChoice {
    bool given;
    int16_t triangle;
};

void run_request(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x, int32_t goal_z,
                 TriangleChoice start, TriangleChoice goal,
                 int32_t (*pair)(int32_t, int32_t, int32_t*)) {
    route_point_a = {start_x, start_z};
    route_point_b = {goal_x, goal_z};
    path.start_x = start_x;
    path.start_z = start_z;
    path.goal_x = goal_x;
    path.goal_z = goal_z;
    path.count = 0;
    // A triangle of -1 means that the caller does not know it, and the point is then located like
    // any other.
    const int32_t s =
        start.given && start.triangle != -1 ? start.triangle : find_triangle(start_x, start_z);
    route_start_triangle = s;
    const int32_t g =
        goal.given && goal.triangle != -1 ? goal.triangle : find_triangle(goal_x, goal_z);
    if (s < 0 || g < 0 || !is_triangle_index(s) || !is_triangle_index(g)) return;
    const int32_t steps = pair(s, g, route_triangles);
    if (steps < 0) return;
    int64_t length = 0;
    // The chosen corridor is laid once more, from A to B and into the caller's path, since the
    // pair only left its triangles. The length is not needed here.
    const int32_t count =
        route_to_path(route_point_a, route_point_b, route_triangles, steps, path, &length);
    path.count = count < 0 ? 0 : count;
}

constexpr TriangleChoice kLocate = {false, -1};

}  // namespace

// Finds the root one binary digit at a time from the top. For 10 the first bit is 4: 10 leaves 6
// and result 4; then bit 1 takes 5, leaves 1 and makes the result 3. For 0 the bit runs out at
// once and the result is 0.
uint64_t route_length_root(uint64_t value) {
    uint64_t result = 0;
    uint64_t bit = uint64_t(1) << 62;
    while (bit > value) bit >>= 2;
    while (bit != 0) {
        if (value >= result + bit) {
            value -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
        bit >>= 2;
    }
    return result;
}

// A point on a ray counts as inside. So does one tested against a ray of no length, which arises
// when the apex is itself an end of the portal, so that side can still be replaced.
int32_t funnel_side(int32_t x, int32_t y, const Funnel& f) {
    if (orientation(f.apex_x, f.apex_y, f.left_x, f.left_y, x, y) == -1) return -1;
    if (orientation(f.apex_x, f.apex_y, f.right_x, f.right_y, x, y) == 1) return 1;
    return 0;
}

int32_t route_to_path(const RouteEnd& a, const RouteEnd& b, const int32_t* list, int32_t n,
                      RoutePath& path, int64_t* length) {
    path.start_x = a.x;
    path.start_z = a.y;
    path.goal_x = b.x;
    path.goal_z = b.y;
    // Both ends lie in one triangle, so the route is the straight line to B.
    if (n == 0) {
        *length += distance_between(a.x, a.y, b.x, b.y);
        path.points[0] = {b.x, b.y};
        path.count = 1;
        return 1;
    }
    Funnel f{};
    f.apex_x = a.x;
    f.apex_y = a.y;
    Portal portal;
    if (!load_portal(list, 0, portal)) return -1;
    set_funnel_sides(f, portal, 0);
    int32_t i = 0;
    for (int32_t j = 1;; ++j) {
        int32_t e, r;
        if (j < n) {
            if (!load_portal(list, j, portal)) return -1;
            e = funnel_side(portal.left_x, portal.left_y, f);
            r = funnel_side(portal.right_x, portal.right_y, f);
        } else {
            // The goal acts as a portal of no width. It either ends the route or forces a corner,
            // so j never runs beyond n.
            e = r = funnel_side(b.x, b.y, f);
            if (e == 0) {
                if (i == kRoutePathPoints) return -1;
                *length += distance_between(f.apex_x, f.apex_y, b.x, b.y);
                path.points[i] = {b.x, b.y};
                path.count = i + 1;
                return i + 1;
            }
            // The funnel swinging between two corners would never end.
            if (i >= 3 && path.points[i - 1].x == path.points[i - 3].x &&
                path.points[i - 1].z == path.points[i - 3].z)
                return -1;
        }
        // A portal end inside the funnel narrows it. One that lies outside on its own side would
        // widen it and is ignored.
        if (e == 0) {
            f.left_x = portal.left_x;
            f.left_y = portal.left_y;
            f.left_index = j;
        }
        if (r == 0) {
            f.right_x = portal.right_x;
            f.right_y = portal.right_y;
            f.right_index = j;
        }
        int32_t corner_x, corner_y, corner_index;
        // The right end has crossed the left ray, or the left end the right ray, so the path must
        // bend at the corner that was crossed.
        if (r == -1) {
            corner_x = f.left_x, corner_y = f.left_y, corner_index = f.left_index;
        } else if (e == 1) {
            corner_x = f.right_x, corner_y = f.right_y, corner_index = f.right_index;
        } else {
            continue;
        }
        if (i == kRoutePathPoints) return -1;
        *length += distance_between(f.apex_x, f.apex_y, corner_x, corner_y);
        path.points[i] = {corner_x, corner_y};
        f.apex_x = corner_x;
        f.apex_y = corner_y;
        // Scanning restarts behind the portal that gave the corner: if portal 3 gave it while
        // portal 7 was being tested, the funnel reopens at 3 and the loop goes on with 4. Portals
        // are therefore visited again after a bend.
        j = corner_index;
        if (!load_portal(list, j, portal)) return -1;
        set_funnel_sides(f, portal, j);
        ++i;
    }
}

// Unlike the vehicle pairs, this searches towards B first and cannot do without that corridor.
int32_t search_both_ways_people(int32_t s, int32_t g, int32_t* list) {
    const Corridor b = corridor_towards_b(search_people_paired, s, g);
    if (b.steps < 0 || b.path_failed) return -1;
    // A failed second search only leaves the first corridor.
    const Corridor a = corridor_towards_a(search_people_paired, s, g, list);
    if (a.path_failed) return -1;
    return shorter_corridor(a, b, list);
}

int32_t search_both_ways_offroad(int32_t s, int32_t g, int32_t* list) {
    return search_both_ways_vehicle(search_offroad_back, search_offroad_forward, s, g, list);
}

int32_t search_both_ways_flying(int32_t s, int32_t g, int32_t* list) {
    return search_both_ways_vehicle(search_flying_back, search_flying_forward, s, g, list);
}

int32_t search_one_way_people(int32_t s, int32_t g, int32_t* list) {
    const int32_t steps = search_towards_b(search_people_single, g, s, other_route_triangles);
    if (steps < 0) return -1;
    int64_t length = 0;
    // The path is laid only to prove that the corridor can be used; its length is dropped.
    if (route_to_path(route_point_b, route_point_a, other_route_triangles, steps, measure_path,
                      &length) < 0)
        return -1;
    copy_reversed(other_route_triangles, steps, list);
    return steps;
}

void find_route(int16_t start_triangle, int16_t goal_triangle, RoutePath& path, int32_t start_x,
                int32_t start_z, int32_t goal_x, int32_t goal_z) {
    count_route_search(0);
    run_request(path, start_x, start_z, goal_x, goal_z, {true, start_triangle},
                {true, goal_triangle}, search_both_ways_people);
}

void find_route_points(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                       int32_t goal_z) {
    count_route_search(0);
    run_request(path, start_x, start_z, goal_x, goal_z, kLocate, kLocate, search_both_ways_people);
}

void find_route_one_way(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                        int32_t goal_z) {
    count_route_search(0);
    run_request(path, start_x, start_z, goal_x, goal_z, kLocate, kLocate, search_one_way_people);
}

void find_offroad_route(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                        int32_t goal_z) {
    run_request(path, start_x, start_z, goal_x, goal_z, kLocate, kLocate, search_both_ways_offroad);
}

void find_flying_route(RoutePath& path, int32_t start_x, int32_t start_z, int32_t goal_x,
                       int32_t goal_z) {
    count_route_search(0);
    run_request(path, start_x, start_z, goal_x, goal_z, kLocate, kLocate, search_both_ways_flying);
}
