/*
 * Drives a road car one turn along traffic nodes and bridge pieces: it picks a target, sets speed
 * and steering, and on arrival moves to the next link. A negative road reference is a node, a
 * positive one a bridge building, and 0 no link. Junctions are shared by reservation: the node
 * stores its holder's index and the car keeps bits for the node ahead, the previous and the older
 * one. Both sides must change together. Functions returning false end the car's turn, often
 * because it was destroyed, so callers must stop there.
 */
#include "sim/vehicle_road_drive.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "nav/road_network.h"
#include "nav/road_routes.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/distances.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_look_ahead.h"
#include "sim/vehicle_parking.h"
#include "sim/vehicle_road_exits.h"
#include "sim/vehicle_road_nodes.h"
#include "sim/vehicle_steering.h"
#include "sim/vehicle_wrecks.h"

namespace {

// Put into the target's squared distance, it makes the later nearness tests fail for this turn.
constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();
// Reaches are squared map units: 0x20000 is about 362 units, 0x10000 is 256 and 0x90000 is 768.
constexpr int64_t kArrive = 0x20000, kArriveHeld = 0x10000;
constexpr int64_t kDoorReach = 0x90000, kHolderReach = 0x10000;
constexpr int64_t kBridgeSwitch = 0xC000, kDriveNearNode = 0xC0000;
constexpr int64_t kHoldReach = 0x20000;
constexpr int32_t kBridgeSpeed = 1512;
constexpr int32_t kRoadSpeed = 1200;
constexpr int32_t kGoalNear = 768;
constexpr uint32_t kDoorOpen = 0x40, kDoorOpenRequest = 0x20, kHolderPassed = 0x100;
constexpr int32_t kBridgeLevel = 3840;
constexpr int32_t kRecycleTries = 8;
// Both values are at or above the give-up limit, so either one lets the car through.
constexpr uint8_t kCrossingGiveUp = 100, kCrossingDriveOn = 200;
constexpr int32_t kRoadHeight = 3840;
constexpr uint8_t kCellNoRoadGround = 0x08;

// dx and dz run from the car to the point, and d2 is their squared length, unless an arrival has
// raised it to kUnlimited.
struct Target {
    int32_t x = 0, z = 0;
    int64_t d2 = 0;
    int32_t dx = 0, dz = 0;
};

Thing* building_at(int32_t index) {
    Thing* t = thing_or_null(index);
    return t != nullptr && t->type == THING_TYPE_BUILDING ? t : nullptr;
}

// Where the car drives through a bridge building: a little beyond its middle, towards the end
// the car is heading for.
void bridge_point(const Thing& car, const Thing& b, int32_t& x, int32_t& z) {
    // The sign follows the direction of travel, so the point lies past the middle for cars going
    // either way.
    const int32_t sign = (car.flags & kVehicleReverse) ? -1 : 1;
    x = (b.x >> 8) + sign * 5 * end_dx(b);
    z = (b.z >> 8) + sign * 5 * end_dz(b);
}

void aim_at(const Thing& car, Target& t) {
    t.dx = t.x - (car.x >> 8);
    t.dz = t.z - (car.z >> 8);
    // Widened before multiplying, as the square of a long distance may not fit in 32 bits.
    t.d2 = int64_t{t.dx} * t.dx + int64_t{t.dz} * t.dz;
}

int64_t squared_distance_to(const Thing& car, const TrafficNode& n) {
    const int64_t dx = n.x - (car.x >> 8), dz = n.z - (car.z >> 8);
    return dx * dx + dz * dz;
}

bool holds(const Thing& car, uint8_t bit) {
    return (node_flags(car) & bit) != 0;
}
void set_bits(Thing& car, uint8_t bits) {
    set_node_flags(car, node_flags(car) | bits);
}
void clear_bits(Thing& car, uint8_t bits) {
    set_node_flags(car, node_flags(car) & ~bits);
}

// Gives up the node of the ref when the car holds it. A node some other car took over since
// is left to that car.
void release(Thing& car, int16_t ref, uint8_t bit) {
    if (!holds(car, bit)) return;
    if (TrafficNode* n = node_of_ref(ref); n != nullptr && node_holder(*n) == car.index)
        free_node(*n);
    // The car's bit goes even when the node was not freed, so a stale hold can't linger.
    clear_bits(car, bit);
}

// At a node: the hold on the node reached becomes the hold on the previous node, which
// becomes the older one.
void shift_holds(Thing& car) {
    if (holds(car, kHoldsPreviousNode)) {
        // The older node must be let go before its reference is overwritten, or it would stay
        // reserved with no car knowing of it. If the previous node isn't held, an older hold stays
        // as it is.
        release(car, older_node(car), kHoldsOlderNode);
        set_older_node(car, previous_node(car));
        clear_bits(car, kHoldsPreviousNode);
        set_bits(car, kHoldsOlderNode);
    }
    if (holds(car, kHoldsNodeAhead)) {
        set_bits(car, kHoldsPreviousNode);
        clear_bits(car, kHoldsNodeAhead);
    }
}

void mark_junction(Thing& car, const TrafficNode& n) {
    if (is_junction(n)) {
        set_bits(car, kNodeAheadJunction);
    } else {
        clear_bits(car, kNodeAheadJunction);
    }
}

// Takes link `slot` of the node: next node, link slot and reverse flag. False (and the car
// destroyed) when the link is empty.
bool take_link(Thing& car, const TrafficNode& node, uint32_t slot) {
    const int16_t link = node.links[slot & 3];
    set_road_node(car, link);
    set_link_slot(car, slot & 3);
    if (node.link_kinds[slot & 3] & kLinkReverse) {
        car.flags |= kVehicleReverse;
    } else {
        car.flags &= ~kVehicleReverse;
    }
    // The link was stored before this test, so after false the car has no link and must not be
    // driven further.
    if (link == 0) {
        vehicle_destroyed(&car);
        return false;
    }
    return true;
}

// Such a link makes a wandering car reserve the node ahead before driving on. A link to a bridge
// piece or an empty one gives false.
bool leads_to_junction_or_detour(const TrafficNode& node, uint32_t slot) {
    const TrafficNode* next = node_of_ref(node.links[slot]);
    if (next == nullptr) return false;
    return (node.link_kinds[slot] & kLinkDetour) || is_junction(*next);
}

// A wandering car at an exit node reappears at a random source node whose first node is free,
// which it holds for the turn so that no other car reappears there at once. Its drive ends for
// the turn. False when it could not reappear and was destroyed.
bool recycle(Thing& car) {
    for (int32_t attempt = 0; attempt < kRecycleTries && source_nodes.count > 0; ++attempt) {
        const int32_t s = source_nodes.nodes[game_random() % source_nodes.count];
        // Node references are stored negated.
        set_road_node(car, static_cast<int16_t>(-s));
        const TrafficNode* source = traffic_node(s);
        if (source == nullptr) continue;
        const int16_t* first = std::find_if(std::begin(source->links), std::end(source->links),
                                            [](int16_t l) { return l != 0; });
        // A source without links or with a reserved first node uses up one of the eight tries. The
        // same source may be drawn again.
        if (first == std::end(source->links)) continue;
        TrafficNode* t = node_of_ref(*first);
        if (t == nullptr || is_reserved(*t)) continue;
        // Map units become world units by a factor of 256, and the height has the road offset
        // added.
        move_thing(&car, source->x * 256, source->y * 256 + kRoadHeight, source->z * 256);
        release_node_reservations(&car);
        reserve_node(*t, car.index);
        // Held as the older node, so drop_far_hold gives it back on a later turn if the car is
        // more than 362 units away.
        set_older_node(car, *first);
        set_bits(car, kHoldsOlderNode);
        set_steer(car, 0);
        set_heading(car,
                    static_cast<int16_t>(compute_angle(t->x - source->x, t->z - source->z) & 2047));
        return true;
    }
    vehicle_destroyed(&car);
    return false;
}

// The stop point is reached: park beside the road, or drive on past a parked car once.
void arrive_at_stop_point(Thing& car) {
    const TrafficNode* a = node_of_ref(previous_node(car));
    const TrafficNode* b = node_of_ref(road_node(car));
    if (a == nullptr || b == nullptr) return;
    const int32_t heading_along = compute_angle(b->x - a->x, b->z - a->z) & 2047;
    // At a stop node the car parks in line, with no slide and no steps: it only has to come to
    // rest and straighten.
    if (b->flags & kNodeStop) {
        start_parking_manoeuvre(car, heading_along, 0, 0, 0);
        return;
    }
    const int32_t d = quick_distance(b->x - a->x, b->z - a->z);
    // The sideways vector, about 32 long, taken from the road segment and not from the car's own
    // position.
    const int32_t sx = d == 0 ? 0 : (a->z - b->z) * 32 / d;
    const int32_t sz = d == 0 ? 0 : (b->x - a->x) * 32 / d;
    const int32_t x = car.x >> 8, z = car.z >> 8;
    if (!(car_flags(car) & kStopPointMoved) &&
        is_parked_car_near(x + 12 * sx + 4 * sz, z + 12 * sz - 4 * sx, &car)) {
        const uint32_t stop = road_turns(car);
        // Moves the stop point 32 vectors ahead, about 1024 units. The flag allows this once, so
        // at the second point the car parks even beside another.
        const int32_t nx = static_cast<int16_t>(stop >> 16) + 32 * sz;
        const int32_t nz = static_cast<int16_t>(stop) - 32 * sx;
        set_road_turns(car, pack_road_point(nx, nz));
        set_car_flags(car, car_flags(car) | kStopPointMoved);
        return;
    }
    start_parking_manoeuvre(car, heading_along, sx, sz, kParkingSteps);
}

// Reaching a wandering car's node: the next exit at random. False when the car's drive ends
// for the turn.
bool wander_on(Thing& car, TrafficNode& node, int16_t node_ref, Target& target) {
    clear_bits(car, kLeftSingleExit);
    if (node.flags & kNodeExit) {
        // The result doesn't matter: reappeared or destroyed, the car is done for this turn.
        recycle(car);
        return false;
    }
    mark_junction(car, node);
    shift_holds(car);
    // Must follow shift_holds, which still needs the old previous node to record it as the older
    // one.
    set_previous_node(car, node_ref);
    const int32_t slot = choose_wander_exit(&car, node_ref);
    if (!take_link(car, node, static_cast<uint32_t>(slot))) return false;
    if (leads_to_junction_or_detour(node, static_cast<uint32_t>(slot))) {
        set_bits(car, kMustReserveAhead);
        // The distance measured was to the node just reached. Making it unlimited keeps the
        // junction test from using it for the new node, so reserving waits for the next turn's
        // distance.
        target.d2 = kUnlimited;
    }
    return true;
}

// False when the car's drive ends for the turn.
bool arrive_at_node(Thing& car, TrafficNode& node, int16_t node_ref, Target& target) {
    switch (car.state) {
        case ST_V_ROUTE: {
            mark_junction(car, node);
            shift_holds(car);
            // Sets the previous node itself, so the holds have to be shifted before it.
            take_route_link(&car);
            const TrafficNode* ahead = node_of_ref(road_node(car));
            if (ahead != nullptr && is_junction(*ahead)) {
                set_bits(car, kMustReserveAhead);
                target.d2 = kUnlimited;
            }
            break;
        }
        case ST_V_STOPPING:
            arrive_at_stop_point(car);
            break;
        // Turns at the node by its first link and goes on into parking.
        case ST_V_NODE_TURN:
            set_previous_node(car, node_ref);
            car.state = ST_V_PARKING;
            take_link(car, node, 0);
            break;
        default:
            return wander_on(car, node, node_ref, target);
    }
    // Taking a link may have destroyed the car.
    return !(car.flags & THING_FLAG_DESTROYED);
}

// The node ahead: speed, what the car holds of it, doors and arrival. False when the turn ends.
bool approach_node(Thing& car, TrafficNode& node, int16_t node_ref, Target& target) {
    // Slows in bends: a steer of 100 gives 1200 - 200 = 1000.
    set_target_speed(car, static_cast<int16_t>(kRoadSpeed - 2 * std::abs(steer(car))));
    // The node is already the car's, so there is nothing left to wait for.
    if (holds(car, kHoldsNodeAhead) && node_holder(node) == car.index)
        clear_bits(car, kMustReserveAhead);
    // Only junctions are shared by reservation, so a hold on a plain node is given back.
    if (!is_junction(node)) {
        clear_bits(car, kMustReserveAhead);
        release(car, node_ref, kHoldsNodeAhead);
    }
    const int16_t holder = node_holder(node);
    // For a door node the holder is the door building. Within 768 units of a closed one the car
    // asks it to open and stands still. The rest of the turn is skipped until the open flag is
    // set.
    if ((node.flags & kNodeDoor) && holder != 0 && target.d2 < kDoorReach) {
        if (Thing* door = building_at(holder); door != nullptr && !(door->flags & kDoorOpen)) {
            door->flags |= kDoorOpenRequest;
            set_target_speed(car, 0);
            set_steer(car, 0);
            return false;
        }
    }
    if (holder != 0 && target.d2 < kHolderReach) {
        if (Thing* h = thing_or_null(holder)) h->flags |= kHolderPassed;
    }
    // A held node has to be approached closer, 256 units instead of about 362, before it counts as
    // reached.
    const int64_t reach = holder != 0 ? kArriveHeld : kArrive;
    if (target.d2 < reach) return arrive_at_node(car, node, node_ref, target);
    return true;
}

int32_t bridge_level(const Thing& b) {
    return b.y / 8 + kBridgeLevel;
}

// Tilts the car up or down a bridge towards the next piece; false when the bridge is gone.
bool tilt_on_bridge(Thing& car, int16_t bridge, int32_t& pitch_target) {
    Thing* here = building_at(bridge);
    // No building under the car leaves the pitch target at 0.
    if (here == nullptr) return true;
    if (here->flags & THING_FLAG_DESTROYED) {
        vehicle_destroyed(&car);
        return false;
    }
    const int16_t onward = (car.flags & kVehicleReverse) ? chain_next(*here) : chain_prev(*here);
    if (Thing* other = onward > 0 ? building_at(onward) : nullptr) {
        const int32_t hx = (here->x >> 8) - 5 * end_dx(*here),
                      hz = (here->z >> 8) - 5 * end_dz(*here);
        const int32_t ox = (other->x >> 8) - 5 * end_dx(*other),
                      oz = (other->z >> 8) - 5 * end_dz(*other);
        const int32_t dh = bridge_level(*here) - bridge_level(*other);
        const int32_t across = octagonal_distance(std::abs(ox - hx), std::abs(oz - hz));
        // The angle comes from the absolute height difference, divided by 32, and the level
        // distance. The sign is put back afterwards.
        pitch_target = compute_angle(std::abs(dh >> 5), across) - 1024;
        if (dh < 0) pitch_target = -pitch_target;
    }
    // Closes an eighth of the gap each turn, so a gap of 800 moves the car by 100. The shift
    // rounds down: from below the car ends up to 7 short, from above it comes all the way.
    car.y += (bridge_level(*here) - car.y) >> 3;
    return true;
}

void brake_near_goal(Thing& car) {
    // Tested on one turn in four, and not with a choice count of 2 or less.
    if (car.state != ST_V_ROUTE || (game_turn & 3) != 0 || road_choice_count(car) <= 2) return;
    if (quick_distance(drive_goal_x(car) - (car.x >> 8), drive_goal_z(car) - (car.z >> 8)) <
        kGoalNear)
        car.state = ST_V_STOP;
}

// Moves in steps of 4. A gap smaller than that isn't closed: with pitch 0 and target 2 the first
// test gives 4 and the second returns it to 0.
void move_pitch(Thing& car, int32_t target) {
    if (pitch(car) < target) set_pitch(car, static_cast<int16_t>(pitch(car) + 4));
    if (pitch(car) > target) set_pitch(car, static_cast<int16_t>(pitch(car) - 4));
}

int32_t steer_to(Thing& car, const Target& t) {
    // The difference is folded into half a turn either way, so the car turns by the shorter side.
    const int32_t diff = half_turn_2048(heading(car) - compute_angle(t.dx, t.dz));
    set_steer(car, static_cast<int16_t>(steer_towards(diff, car.speed, steer(car))));
    return diff;
}

// Replaces the speed set on approach, but runs before the junction and crossing checks, which can
// still stop the car. An angle of 100 gives 2048 - 400 = 1648. From 512 on the result would be 0
// and is raised to 10, so the car keeps moving while it turns. Within about 181 units it is 512.
void fast_approach(Thing& car, int32_t diff, const Target& t) {
    if (car.sub_state != kModeFastApproach) return;
    diff = std::min(std::abs(diff), 512);
    const int32_t speed = t.d2 < 0x8000 ? 512 : 2048 - 4 * diff;
    set_target_speed(car, static_cast<int16_t>(std::max(speed, 10)));
}

// Two cars each holding the node the other waits for: both let go.
void break_mutual_wait(Thing& car, const TrafficNode& ahead) {
    Thing* h = thing_or_null(node_holder(ahead));
    // It is a mutual wait only if the holder is itself waiting to reserve a node and this car
    // holds that one.
    if (h == nullptr || h == &car || !(node_flags(*h) & kMustReserveAhead)) return;
    TrafficNode* wanted = node_of_ref(road_node(*h));
    if (wanted == nullptr || node_holder(*wanted) != car.index) return;
    const int16_t wanted_ref = road_node(*h);
    // The car's hold may be on its previous or its older node, and the bit must match. Neither car
    // takes a node here; each tries again on a later turn.
    release(car, wanted_ref,
            wanted_ref == previous_node(car) ? kHoldsPreviousNode : kHoldsOlderNode);
    const int16_t ahead_ref = road_node(car);
    release(*h, ahead_ref, ahead_ref == previous_node(*h) ? kHoldsPreviousNode : kHoldsOlderNode);
}

void take_turn_at_junction(Thing& car, TrafficNode& node) {
    if (!holds(car, kMustReserveAhead)) return;
    if (car.state != ST_V_ROUTE && car.state != ST_V_WANDER) return;
    if (is_reserved(node)) {
        set_target_speed(car, 0);
        break_mutual_wait(car, node);
        return;
    }
    // A car held up by the vehicle in front of it leaves the junction to that one: were it to
    // reserve the node, the car in front would wait for it and it for the car in front.
    if (car.sub_state == kModeBlocked) return;
    // The release has to come first: it also covers the node ahead, so after reserving and setting
    // the bit it would free that node again. A hold on the older node is kept.
    release_near_node_reservations(&car);
    reserve_node(node, car.index);
    set_bits(car, kHoldsNodeAhead);
    clear_bits(car, kMustReserveAhead);
}

// At a crossing with people on it the car waits, at most 99 turns, and drives on at once when
// it is hurt while it waits.
void wait_at_crossing(Thing& car, const TrafficNode& node, int16_t node_ref) {
    if (!(node.flags & kNodeCrossing) || !pedestrian_near_node(-node_ref)) {
        // An empty crossing, or a node that is no crossing, resets the wait, so the next crossing
        // starts from 0.
        set_crossing_wait(car, 0);
        return;
    }
    const uint8_t wait = crossing_wait(car);
    // Once the limit is reached the car no longer stops, even with people still on the crossing.
    if (wait >= kCrossingGiveUp) return;
    // Health at the first waiting turn is the mark that later turns compare with.
    if (wait == 0) set_start_health(car, car.health);
    if (car.health != start_health(car)) {
        set_crossing_wait(car, kCrossingDriveOn);
    } else {
        set_target_speed(car, 0);
        set_crossing_wait(car, static_cast<uint8_t>(wait + 1));
    }
}

// Frees a node the car has left behind by more than about 362 units. If the reference is no longer
// a node, just the bit is cleared.
void drop_far_hold(Thing& car, int16_t ref, uint8_t bit) {
    if (!holds(car, bit)) return;
    const TrafficNode* n = node_of_ref(ref);
    if (n == nullptr || squared_distance_to(car, *n) > kHoldReach) release(car, ref, bit);
}

}  // namespace

int16_t previous_node(const Thing& car) {
    return road_segment_node(car);
}

void set_previous_node(Thing& car, int16_t node_ref) {
    // The node behind fills the upper 16 bits of the road state. The lower half holds the link
    // slot and the stop ratio and must be kept.
    set_road_state(car, (road_state(car) & 0xFFFFu) | (uint32_t(uint16_t(node_ref)) << 16));
}

void set_link_slot(Thing& car, uint32_t slot) {
    // The slot sits in bits 6 and 7, so slot 3 is 0xC0.
    set_road_state(car, (road_state(car) & ~0xC0u) | ((slot & 3u) << 6));
}

// One turn of driving. The order matters: arrival may change the link, then pitch and steering are
// set for the old target, and the junction and crossing checks come last so that their stop
// overrides the speed.
void drive_road_car(Thing* vehicle) {
    Thing& car = *vehicle;
    // Kept, because arrival changes the car's road node while the bridge code below still needs
    // the piece it started on.
    const int16_t start = road_node(car);
    TrafficNode* node = node_of_ref(start);
    Thing* bridge = start > 0 ? building_at(start) : nullptr;
    if (node == nullptr && bridge == nullptr) {
        vehicle_destroyed(&car);
        return;
    }
    Target target;
    if (node != nullptr) {
        target.x = node->x;
        target.z = node->z;
        if (car.state == ST_V_STOPPING) {
            // A stopping car has no turns left to store, so the choice word holds the point that
            // take_route_link packed there.
            target.x = static_cast<int16_t>(road_turns(car) >> 16);
            target.z = static_cast<int16_t>(road_turns(car));
        }
    } else {
        bridge_point(car, *bridge, target.x, target.z);
    }
    aim_at(car, target);
    if (node != nullptr) {
        // Also skips dropping the far holds, which then waits for a later turn.
        if (!approach_node(car, *node, start, target)) return;
    } else {
        set_target_speed(car, kBridgeSpeed);
        if (target.d2 < kBridgeSwitch)
            set_road_node(
                car, (car.flags & kVehicleReverse) ? chain_prev(*bridge) : chain_next(*bridge));
    }
    int32_t pitch_target = 0;
    if (bridge != nullptr && !tilt_on_bridge(car, start, pitch_target)) return;
    brake_near_goal(car);
    move_pitch(car, pitch_target);
    const int32_t diff = steer_to(car, target);
    fast_approach(car, diff, target);
    // Read again, since the car may have moved on to a new link above.
    TrafficNode* ahead = node_of_ref(road_node(car));
    if (target.d2 < kDriveNearNode && ahead != nullptr) {
        take_turn_at_junction(car, *ahead);
        wait_at_crossing(car, *ahead, road_node(car));
    }
    drop_far_hold(car, previous_node(car), kHoldsPreviousNode);
    drop_far_hold(car, older_node(car), kHoldsOlderNode);
}

// Moves a car on a route to its next link. While turns are stored it follows them. When they run
// out it takes the link named in the target word and computes a stop point along it.
void take_route_link(Thing* vehicle) {
    Thing& car = *vehicle;
    const int16_t reached = road_node(car);
    const TrafficNode* node = node_of_ref(reached);
    if (node == nullptr) {
        vehicle_destroyed(&car);
        return;
    }
    const int16_t target_node = static_cast<int16_t>(road_target(car) >> 16);
    bool planned = !is_road_route_empty(car);
    // The turns ran out before the target node, so the route is planned again from here. If that
    // fails, the car is treated as on its last link.
    if (!planned && target_node != reached) planned = refresh_road_route(car) != 0;
    // Must come before take_link, which overwrites the road node.
    set_previous_node(car, reached);
    if (planned) {
        take_link(car, *node, static_cast<uint32_t>(pop_road_turn(car)));
        return;
    }
    if (!take_link(car, *node, road_target(car) & 15)) return;
    car.state = ST_V_STOPPING;
    int32_t bx = node->x, bz = node->z;
    if (const TrafficNode* b = node_of_ref(road_node(car))) {
        bx = b->x;
        bz = b->z;
    } else if (const Thing* piece = building_at(road_node(car))) {
        bx = piece->x >> 8;
        bz = piece->z >> 8;
    }
    // The stop position along the link in 256ths, kept between 48 and 224 so that it stays clear
    // of both ends. From x 1000 to 2024 a ratio of 128 stops at 1512, and a ratio of 10, raised to
    // 48, at 1192.
    const int32_t ratio = std::clamp<int32_t>((road_state(car) >> 8) & 0xFF, 48, 224);
    set_road_turns(car, pack_road_point(node->x + (bx - node->x) * ratio / 256,
                                        node->z + (bz - node->z) * ratio / 256));
}

void follow_road_ground(Thing* vehicle) {
    Thing& car = *vehicle;
    if (car.subtype != VEHICLE_ROAD_CAR && car.subtype != VEHICLE_ROAD_CAR_2) return;
    // Only cars on a node link follow the ground. On a bridge piece tilt_on_bridge sets the
    // height.
    if ((car.flags & THING_FLAG_DESTROYED) || road_node(car) >= 0) return;
    // Has to precede the cell lookup, which needs a position on the map.
    if (!world_position_on_map(car.x, car.z)) return;
    const MapCell& cell = map_cell_at(car.x, car.z);
    if ((cell.cell_flags & kCellNoRoadGround) || (cell.column & kCellColumnMask)) return;
    // An eighth of the height gap per turn, which also sets the pitch: a gap of 640 raises the car
    // by 80 and gives pitch -10.
    const int32_t step = (ground_height_at(car.x >> 8, car.z >> 8) + kRoadHeight - car.y) >> 3;
    car.y += step;
    set_pitch(car, static_cast<int16_t>(-step >> 3));
}

// Lets go of the three nodes a car can hold and ends its waiting for one, as when it parks or
// reappears elsewhere.
void release_node_reservations(Thing* vehicle) {
    Thing& car = *vehicle;
    release_near_node_reservations(&car);
    release(car, older_node(car), kHoldsOlderNode);
    clear_bits(car, kMustReserveAhead);
}

void release_near_node_reservations(Thing* vehicle) {
    Thing& car = *vehicle;
    // Relies on the road node still being the one the bit was set for, so call it before changing
    // the link.
    release(car, road_node(car), kHoldsNodeAhead);
    release(car, previous_node(car), kHoldsPreviousNode);
}

void clear_car_node_holds() {
    // Starts at 1 because reference 0 means no link.
    for (int32_t n = 1; n < next_traffic && traffic_nodes != nullptr; ++n) {
        TrafficNode& node = traffic_nodes[n];
        // A door node's holder is its building, not a car, so it must survive. The cars' own bits
        // aren't touched here; release checks the holder before it frees a node.
        if (!node_in_use(node) || (node.flags & (kNodeDoor | NODE_FOLLOWER))) continue;
        free_node(node);
    }
}
