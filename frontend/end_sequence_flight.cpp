/*
 * Flies a camera from road node to road node, easing position, heading and pitch a little each
 * frame. run_camera_flight places a flight whose node is 0, lets arrive pick the next node, view,
 * speed and pitch once the current node is near, then has move and turn chase those targets. What
 * lasts between frames is kept in the caller's CameraFlight.
 */
#include "frontend/end_sequence_flight.h"

#include <algorithm>
#include <cstdlib>

#include "nav/traffic_nodes.h"
#include "shell/square_root_angle.h"

namespace {

constexpr int64_t kArrivalSquared = 512 * 512;

int32_t clamp_step(int32_t step, int32_t most) {
    return std::clamp(step, -most, most);
}

int32_t heading_towards(int32_t x, int32_t z, const TrafficNode& to) {
    return compute_angle(to.x - x, -(to.z - z)) * 32;
}

// Only a negative link names a node, as its negated number; zero and positive links give null.
const TrafficNode* linked_node(int16_t link) {
    return link < 0 ? traffic_node(-link) : nullptr;
}

// The first start node; a city whose roads mark none starts at its first road node.
int32_t find_start_node() {
    int32_t first_in_use = 0;
    for (int32_t n = 1; n < next_traffic && n < kMaxTrafficNodes; ++n) {
        const TrafficNode* node = traffic_node(n);
        if (!node || !node_in_use(*node)) continue;
        if (node->flags & kFlightStartNode) return n;
        if (first_in_use == 0) first_in_use = n;
    }
    return first_in_use;
}

void start_flight(CameraFlight& f) {
    const int32_t start = find_start_node();
    if (start == 0) return;
    const TrafficNode& node = *traffic_node(start);
    f.node = start;
    f.x = node.x;
    f.y = node.y;
    f.z = node.z;
    for (int i = 0; i < 4; ++i) {
        const TrafficNode* to = linked_node(node.links[i]);
        if (!to || !(node.link_kinds[i] & kFlightLookOnly)) continue;
        f.heading_target = f.heading = heading_towards(f.x, f.z, *to);
        f.heading_speed = 0;
    }
}

// At the node: look along its look-only links, and follow the others to the next node.
void arrive(CameraFlight& f, const TrafficNode& at, int32_t (&direction)[3], bool& turned) {
    // Stays on this node if no link can be followed; with several, the last one wins.
    int32_t next = f.node;
    for (int i = 0; i < 4; ++i) {
        const TrafficNode* to = linked_node(at.links[i]);
        if (!to) continue;
        if (at.link_kinds[i] & kFlightLookOnly) {
            f.heading_target = heading_towards(f.x, f.z, *to);
            // Measured from node to node, so this frame's movement runs parallel to the link;
            // turned keeps the caller from replacing it.
            direction[0] = to->x - at.x;
            direction[1] = to->y - at.y;
            direction[2] = to->z - at.z;
            turned = true;
            continue;
        }
        next = -at.links[i];
        if (to->flags & kFlightSpeed1024) f.speed = 1024;
        if (to->flags & kFlightSpeed2048) f.speed = 2048;
        if (to->flags & kFlightSpeed4096) f.speed = 4096;
        f.pitch_target = (to->flags & kFlightShallowPitch) ? -70
                         : (to->flags & kFlightSteepPitch) ? -250
                                                           : -125;
    }
    f.node = next;
}

void move(CameraFlight& f, const int32_t (&d)[3]) {
    const int32_t a[3] = {std::abs(d[0]), std::abs(d[1]), std::abs(d[2])};
    const int32_t most = std::max({a[0], a[1], a[2]});
    const int32_t others = a[0] + a[1] + a[2] - most;
    // Approximates the length without a square root: (300, 0, 400) gives 400 - 25 + 150 - 37 = 488
    // instead of 500. The floor of 1 avoids dividing by zero on the node itself.
    const int32_t length = std::max(most - (most >> 4) + (others >> 1) - (others >> 3), 1);
    int32_t* position[3] = {&f.x, &f.y, &f.z};
    for (int axis = 0; axis < 3; ++axis) {
        const auto wanted = static_cast<int32_t>(int64_t{f.speed} * d[axis] / length);
        // Closes an eighth of the gap, at most 200 a frame: from 0 towards 1092 the velocity
        // becomes 136, which moves the camera 8 units.
        f.velocity[axis] += clamp_step((wanted - f.velocity[axis]) >> 3, 200);
        *position[axis] += f.velocity[axis] >> 4;
    }
}

// Makes the turn take the short way round: heading 65000 to 500 differs by -64500, which becomes
// 1036.
int32_t wrapped(int32_t difference, int32_t half_turn) {
    while (difference > half_turn) difference -= 2 * half_turn;
    while (difference < -half_turn) difference += 2 * half_turn;
    return difference;
}

void turn(CameraFlight& f) {
    const int32_t heading_gap = wrapped(f.heading_target - f.heading, 32768);
    f.heading_speed += clamp_step((heading_gap - f.heading_speed) >> 3, 350);
    f.heading = (f.heading + (f.heading_speed >> 3)) & 0xFFFF;
    // Pitch is stored as 0 to 2047 while its targets are negative; wrapping matches them, so 1923
    // against -125 leaves a gap of 0.
    const int32_t pitch_gap = wrapped(f.pitch_target - f.pitch, 1024);
    f.pitch_speed += clamp_step((pitch_gap - f.pitch_speed) >> 3, 25);
    f.pitch = (f.pitch + (f.pitch_speed >> 3)) & 2047;
}

}  // namespace

CameraFlight new_camera_flight() {
    CameraFlight f{};
    f.pitch_target = -50;
    f.speed = 1024;
    return f;
}

void run_camera_flight(CameraFlight& f) {
    if (f.node == 0) start_flight(f);
    const TrafficNode* at = traffic_node(f.node);
    if (!at) return;
    int32_t direction[3] = {at->x - f.x, at->y - f.y, at->z - f.z};
    // 64 bits, since a difference of 50000 already squares past 32 bits.
    const int64_t dx = direction[0], dy = direction[1], dz = direction[2];
    bool turned = false;
    if (dx * dx + dy * dy + dz * dz < kArrivalSquared) arrive(f, *at, direction, turned);
    if (!turned) {
        // arrive may have changed the node, so the direction is taken again.
        const TrafficNode* next = traffic_node(f.node);
        if (next) {
            direction[0] = next->x - f.x;
            direction[1] = next->y - f.y;
            direction[2] = next->z - f.z;
        }
    }
    move(f, direction);
    turn(f);
}
