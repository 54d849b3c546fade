/*
 * Drives one vehicle for one turn: it steers at the current node, may pick the next one when near,
 * applies the waits, then adjusts the speed and moves. Steering sets a target speed that a later
 * hold overrides with 0, so the waits must come after steering and before adjust_speed reads the
 * target. The reservation flags live in the shared node table: take_random_exit moves one along
 * with the vehicle, and wait_where_needed reads those of linked nodes.
 */
#include "nav/node_vehicles.h"

#include <algorithm>
#include <cstdlib>

#include "nav/node_exits.h"
#include "nav/road_network.h"
#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"

namespace {

constexpr int64_t kNearNodeSquared = 1048576;  // squared map units: 4 cells
constexpr int64_t kAtDeadEnd = 131072;         // squared: about 362 map units
constexpr int32_t kMaxTurn = 160;
constexpr int32_t kSharpTurn = 40;
constexpr int32_t kCruiseSpeed = 300;
constexpr int16_t kStopWait = 200;
constexpr int16_t kWaitForPassenger = 150;

void ease_steer(Thing& v) {
    const int16_t s = steer(v);
    if (s > 0) set_steer(v, static_cast<int16_t>(s - 4));
    if (s < 0) set_steer(v, static_cast<int16_t>(s + 4));
}

void hold(Thing& v) {
    set_target_speed(v, 0);
    ease_steer(v);
}

void steer_towards(Thing& v, int32_t dx, int32_t dz) {
    int32_t turn = compute_angle(dx, dz) - heading(v);
    // Takes the shorter way round a circle of 2048: from heading 2000 to angle 50 the difference
    // -1950 becomes 98.
    if (turn > 1024) turn -= 2048;
    if (turn < -1024) turn += 2048;
    turn = std::clamp(turn, -kMaxTurn, kMaxTurn);
    // With the clamp to 160, quartering keeps the steer aimed at within 40 either way, where the
    // target speed is 300 - 160 = 140.
    if (std::abs(turn) > kSharpTurn) turn >>= 2;
    int16_t s = steer(v);
    if (s > turn) --s;
    if (s < turn) ++s;
    set_steer(v, s);
    set_target_speed(v, static_cast<int16_t>(kCruiseSpeed - 4 * std::abs(s)));
}

// The heading along the first group-0 link of `node` that leads to a node; `fallback` when
// it has none.
int32_t heading_out_of(const TrafficNode& node, int32_t fallback) {
    for (int32_t slot = 0; slot < 4; ++slot) {
        const TrafficNode* next = node_of_ref(node.links[slot]);
        if (next != nullptr && (node.link_kinds[slot] & kLinkGroupMask) == 0)
            return compute_angle(next->x - node.x, next->z - node.z);
    }
    return fallback;
}

// At a dead end the trip is over: the vehicle starts again at a random follower source.
// Without any source it stays where it is.
void restart_at_source(Thing& v, TrafficNode& dead_end, int32_t dx, int32_t dz) {
    if (follower_sources.count <= 0) return hold(v);
    // Cleared only after the count test, so with an empty source list the vehicle that stays
    // leaves the flag as it was.
    dead_end.flags &= ~NODE_RESERVED;
    const int32_t source = follower_sources.nodes[game_random() % follower_sources.count];
    const TrafficNode* s = traffic_node(source);
    if (s == nullptr) return hold(v);
    set_road_node(v, static_cast<int16_t>(source));
    move_thing(&v, static_cast<int32_t>(uint32_t(s->x) << 8), v.y,
               static_cast<int32_t>(uint32_t(s->z) << 8));
    set_heading(v, static_cast<int16_t>(heading_out_of(*s, compute_angle(dx, dz))));
    set_steer(v, 0);
}

// Along the prepared chain; an unset or stale link ends it.
void follow_chain(Thing& v, const TrafficNode& node) {
    if (traffic_node(node.next_node) != nullptr) {
        set_road_node(v, node.next_node);
    } else {
        hold(v);
    }
}

void take_random_exit(Thing& v, TrafficNode& node, int32_t index) {
    const int32_t exit = choose_random_exit(index, 0);
    TrafficNode* next = traffic_node(exit);
    if (next == nullptr) {
        set_target_speed(v, 0);
    } else if (next->flags & NODE_RESERVED) {
        // The refused exit is not remembered; the next turn near this node draws again and may
        // choose another.
        hold(v);
    } else {
        node.flags &= ~NODE_RESERVED;
        set_road_node(v, static_cast<int16_t>(exit));
        next->flags |= NODE_RESERVED;
        // The wait starts when the stop is chosen, while the vehicle is still near the node before
        // it.
        if (next->flags & (NODE_STOP | NODE_WAIT_STOP)) set_wait_turns(v, kStopWait);
    }
}

void arrive_near(Thing& v, int32_t index, int32_t dx, int32_t dz) {
    TrafficNode& node = *traffic_node(index);
    const int64_t d2 = int64_t(dx) * dx + int64_t(dz) * dz;
    // Tested before the state, so a dead end ends both kinds of trip, and only within about 362
    // map units, while other nodes are left from 1024 away.
    if (node.flags & NODE_DEAD_END) {
        if (d2 < kAtDeadEnd) restart_at_source(v, node, dx, dz);
    } else if (v.state == kVehicleFollowChain) {
        follow_chain(v, node);
    } else if (v.state == kVehicleRoamNodes) {
        take_random_exit(v, node, index);
    }
}

// Holds back while the node behind a penalised link is reserved, and waits out waits.
void wait_where_needed(Thing& v) {
    // Read afresh, because arrive_near may have changed the node this turn.
    const TrafficNode* node = traffic_node(road_node(v));
    if (node != nullptr) {
        for (int32_t slot = 0; slot < 4; ++slot) {
            const TrafficNode* next = node_of_ref(node->links[slot]);
            if ((node->link_kinds[slot] & LINK_PENALISED) && next != nullptr &&
                (next->flags & NODE_RESERVED)) {
                hold(v);
                break;
            }
        }
    }
    if (wait_turns(v) != 0) {
        hold(v);
        set_wait_turns(v, static_cast<int16_t>(wait_turns(v) - 1));
    }
    // At such a node this second countdown follows the one above, so 200 lasts 100 turns. Both 200
    // and 150 are even, so zero is reached here, where the wait is renewed for as long as
    // v.vehicle is 0.
    if (node != nullptr && (node->flags & NODE_WAIT_STOP) && wait_turns(v) != 0) {
        hold(v);
        set_wait_turns(v, static_cast<int16_t>(wait_turns(v) - 1));
        if (wait_turns(v) == 0 && v.vehicle == 0) set_wait_turns(v, kWaitForPassenger);
    }
}

void adjust_speed(Thing& v) {
    // Gains 1 a turn but loses 10, so reaching 300 from rest takes 300 turns and stopping from it
    // takes 30.
    if (v.speed < target_speed(v)) ++v.speed;
    if (v.speed > target_speed(v)) v.speed = static_cast<int16_t>(v.speed - 10);
}

void move_along_heading(Thing& v) {
    // Sixteen units of steer turn the heading by one each turn, so a steer of 40 gives 2; the mask
    // wraps 2048 to 0.
    const int16_t facing = static_cast<int16_t>((heading(v) + (steer(v) >> 4)) & 2047);
    set_heading(v, facing);
    RotationMatrix spare;
    // An index past the table gets a local matrix, so the move is still computed without writing
    // outside the array.
    RotationMatrix& m = v.comcur < kRotationMatrixCapacity ? rotation_matrices[v.comcur] : spare;
    rotation_matrix(0, -facing, 0, m);
    v.vx = -(m.m[0][2] * v.speed) >> 10;
    v.vy = -(m.m[1][2] * v.speed) >> 10;
    v.vz = -(m.m[2][2] * v.speed) >> 10;
    move_thing(&v, v.x + v.vx, v.y + v.vy, v.z + v.vz);
}

}  // namespace

void steer_road_vehicle(Thing& v) {
    const int32_t index = road_node(v);
    const TrafficNode* node = traffic_node(index);
    if (node == nullptr) {
        // Heading for no node: stand.
        hold(v);
    } else {
        const int32_t dx = node->x - (v.x >> 8), dz = node->z - (v.z >> 8);
        steer_towards(v, dx, dz);
        if (int64_t(dx) * dx + int64_t(dz) * dz < kNearNodeSquared) arrive_near(v, index, dx, dz);
    }
    wait_where_needed(v);
    adjust_speed(v);
    move_along_heading(v);
}
