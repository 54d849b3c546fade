/*
 * Gives a newly made vehicle its starting drive state, chosen by subtype in init_vehicle_drive.
 * Hover craft, node followers, flyers and mechs get shared values from common_set_up. The other
 * subtypes go through place_on_road, which looks up the nearest segment, packs it into road_state,
 * and leaves the car parked where it is or stands it on the way to a stop node.
 */
#include "nav/road_vehicle_placement.h"

#include <algorithm>

#include "nav/road_segments.h"
#include "nav/road_vehicle_fields.h"
#include "nav/traffic_nodes.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/square_root_angle.h"
#include "shell/world_objects.h"

namespace {

constexpr int32_t kMaxVehicleHealth = 32000;
constexpr int16_t kMechRadius = 300;
constexpr int16_t kMechHealth = 25000;
constexpr uint32_t kStopNodeChoices = 19;
// The approach-ratio bits of road_state, which placing a car leaves alone.
constexpr uint32_t kRatioBits = 0x0000FF00u;

void clear_drive_words(Thing& v) {
    v.speed = 0;
    v.route = 0;
    v.waypoint = 0;
    set_steer(v, 0);
    clear_motion_words(v);
}

void set_radius_and_health(Thing& v) {
    const int32_t radius =
        object_radius(static_cast<uint32_t>(static_cast<uint16_t>(v.first_command)));
    v.radius = static_cast<int16_t>(radius);
    // The cap keeps the result within 16 bits: radius 200 with factor 40 gives 40000, which is cut
    // to 32000.
    v.health = static_cast<int16_t>(std::min(radius * 5 * health_factor(v), kMaxVehicleHealth));
}

void common_set_up(Thing& v) {
    clear_drive_words(v);
    if (v.subtype == VEHICLE_MECH) {
        v.radius = kMechRadius;
        v.health = kMechHealth;
    } else {
        set_radius_and_health(v);
    }
    set_start_health(v, v.health);
    set_start_health2(v, v.health);
}

// Puts the car on the stop node's segment at `along` and turns it towards the stop node.
void stand_at_stop_node(Thing& v, const TrafficNode& n, const TrafficNode& m, int32_t along) {
    // With n.x 1000, m.x 1800 and an along of 64, x becomes 1200.
    const int32_t x = n.x + (((m.x - n.x) * along) >> 8);
    const int32_t z = n.z + (((m.z - n.z) * along) >> 8);
    move_thing(&v, static_cast<int32_t>(uint32_t(x) << 8), v.y,
               static_cast<int32_t>(uint32_t(z) << 8));
    int32_t dx = m.x - x, dz = m.z - z;
    // A car exactly on the stop node has no direction towards it, so it takes the direction of the
    // segment.
    if (dx == 0 && dz == 0) dx = m.x - n.x, dz = m.z - n.z;
    const int16_t facing = static_cast<int16_t>(compute_angle(dx, dz) & 2047);
    set_heading(v, facing);
    if (v.comcur < kRotationMatrixCapacity) {
        rotation_matrix(0, -facing, 0, rotation_matrices[v.comcur]);
    }
}

void place_on_road(Thing& v) {
    clear_drive_words(v);
    set_road_target(v, 0);
    // Read before set_radius_and_health overwrites v.health, so this word keeps the health the
    // record came with, while start_health gets the computed one.
    set_start_health2(v, v.health);
    const int32_t x = v.x >> 8, z = v.z >> 8;
    find_nearest_nodes(x, z);
    const RoadSegment segment = choose_road_segment_at_start(x, z);
    const TrafficNode* n = traffic_node(segment.node);
    if (n == nullptr) {
        // No road near: the car stays parked where the level put it, on no segment.
        set_road_state(v, road_state(v) & kRatioBits);
        set_road_node(v, 0);
        v.state = kVehicleParked;
    } else {
        const int16_t link = n->links[segment.slot];
        // The node goes in as a negative ref: node 5 with slot 2 and zero ratio bits gives
        // 0xFFFB0080.
        set_road_state(v, (road_state(v) & kRatioBits) | (uint32_t(uint16_t(-segment.node)) << 16) |
                              (uint32_t(segment.slot) << 6));
        set_road_node(v, link);
        const TrafficNode* m = node_of_ref(link);
        if (m != nullptr && (m->flags & NODE_STOP)) {
            // Has to follow the write of road_state above, which zeroes the six count bits.
            set_road_choice_count(v, kStopNodeChoices);
            v.state = kVehicleAtStopNode;
            stand_at_stop_node(v, *n, *m, segment.along);
        } else {
            v.state = kVehicleParked;
        }
    }
    set_radius_and_health(v);
    v.effective_group = kRoadVehicleGroup;
    set_start_health(v, v.health);
}

}  // namespace

void init_vehicle_drive(Thing& vehicle) {
    switch (vehicle.subtype) {
        case VEHICLE_HOVER:
            vehicle.state = kVehicleParked;
            common_set_up(vehicle);
            break;
        // From here on the state word stays as the record had it; among the cases off the road,
        // only the hover craft is set to parked.
        case VEHICLE_NODE_FOLLOWER:
            set_wait_turns(vehicle, 0);
            common_set_up(vehicle);
            break;
        case VEHICLE_FLYER:
        case VEHICLE_MECH:
            common_set_up(vehicle);
            break;
        default:
            place_on_road(vehicle);
            break;
    }
}
