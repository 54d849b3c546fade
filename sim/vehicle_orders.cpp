/*
 * Routes an order to a handler chosen by subtype, after bringing the goal inside the map. Each
 * route handler frees the old route, asks for a new one and, on success, takes the first way point
 * and changes state. Road cars differ: a standing car must first leave its place, so it returns 0
 * and gets its route later, when the parking code gives the order again.
 */
#include "sim/vehicle_orders.h"

#include <algorithm>

#include "nav/node_chains.h"
#include "nav/road_routes.h"
#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "sim/vehicle_fields.h"

namespace {

constexpr int32_t kMapLow = 128, kMapHigh = 0x7F80;
// Road goals are held to a narrower band than the map limits above, so x = 100 becomes 512 for a
// road car.
constexpr int32_t kRoadLow = 512, kRoadHigh = 0x7E00;

int32_t order_off_road(Thing& v, int32_t x, int32_t z) {
    free_route(v);
    // The old route has already been freed, so a failed search leaves the vehicle without one but
    // in its former state.
    if (route_offroad_vehicle(v, x, z) == 0) return 0;
    take_route_way_point(v);
    v.state = ST_V_ROUTE;
    return 1;
}

int32_t order_flyer(Thing& v, int32_t x, int32_t z) {
    free_route(v);
    if (route_flying_vehicle(v, x, z) <= 0) return 0;
    take_route_way_point(v);
    v.state = ST_V_TAKE_OFF;
    set_vertical_speed(v, 0);
    return 1;
}

// A standing car turns towards a new goal only when a road leads there.
void send_standing_car(Thing& v, int32_t x, int32_t z, int32_t (*start)(Thing&, int32_t, int32_t)) {
    if (check_road_route(v, x, z) == 0) return;
    start(v, x, z);
    v.flags &= ~kVehicleStanding;
}

int32_t order_road_car(Thing& v, int32_t x, int32_t z) {
    x = std::clamp(x, kRoadLow, kRoadHigh);
    z = std::clamp(z, kRoadLow, kRoadHigh);
    // Traffic nodes have negative references. A car on a bridge piece (positive) or without a link
    // (0) takes no order.
    if (road_node(v) >= 0) return 0;
    switch (v.state) {
        case ST_V_PARKING:
            // 0 here means that no route is set yet, not that the car refused.
            send_standing_car(v, x, z, abort_vehicle_parking);
            return 0;
        case ST_V_PARKED:
            send_standing_car(v, x, z, unpark_vehicle);
            return 0;
        case ST_V_AT_STOP_NODE:
            send_standing_car(v, x, z, restart_stopped_vehicle);
            return 0;
        default:
            break;
    }
    // 1 is a new route, whose goal is stored. 2 counts as success but leaves state and goal alone.
    // Other results stop the car.
    switch (plan_road_route(v, x, z)) {
        case 1:
            v.state = ST_V_ROUTE;
            v.goal_x = static_cast<int16_t>(x);
            v.goal_z = static_cast<int16_t>(z);
            v.flags &= ~kVehicleStanding;
            return 1;
        case 2:
            return 1;
        default:
            v.state = ST_V_STOP;
            return 0;
    }
}

}  // namespace

void take_route_way_point(Thing& v) {
    // Route 0 means none, and the upper bound keeps the index inside the table.
    if (v.route == 0 || v.route >= kRouteRecords) return;
    const Route& r = routes[v.route];
    v.goal_x = r.x[v.waypoint & 3];
    v.goal_z = r.z[v.waypoint & 3];
}

int32_t order_vehicle_to_point(Thing* vehicle, int32_t x, int32_t z) {
    Thing& v = *vehicle;
    if (v.state == ST_V_WRECKED) return 0;
    if (x < 0) x = kMapLow;
    if (x >= 0x8000) x = kMapHigh;
    if (z < 0) z = kMapLow;
    if (z >= 0x8000) z = kMapHigh;
    switch (v.subtype) {
        case VEHICLE_HOVER:
        case VEHICLE_MECH:
            return order_off_road(v, x, z);
        case VEHICLE_NODE_FOLLOWER:
            find_nearest_reachable_node(v, x, z);
            v.state = kVehicleFollowChain;
            return 0;
        case VEHICLE_FLYER:
            return order_flyer(v, x, z);
        case VEHICLE_ROAD_CAR:
            return order_road_car(v, x, z);
        default:
            return 0;
    }
}
