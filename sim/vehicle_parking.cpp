/*
 * Steps a road car through parking, pulling out and backing away from a stop node, one step per
 * call. The step counter sits beside the heading in the choice word while parking, but in the
 * choice count while leaving, because the choice word then holds the goal. A sideways slide vector
 * grows and then shrinks as the roll rises and falls. Both ways of leaving end by ordering the car
 * to the goal again.
 */
#include "sim/vehicle_parking.h"

#include <cstdlib>

#include "shell/square_root_angle.h"
#include "shell/thing_pools.h"
#include "sim/distances.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_look_ahead.h"
#include "sim/vehicle_orders.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_road_nodes.h"
#include "sim/vehicle_steering.h"

// Read from row 18 down to row 1, so the last rows come first: speed goes from -500 through 0 at
// rows 6 to 4 up to 150, and the sharpest turn is -70 * 8 = -560 at row 7.
const StopNodeTurnRow stop_node_turn_table[19] = {
    {-5, 0, 200},   {-10, 0, 150},  {-20, 0, 100},  {-30, 0, 50},   {-40, 0, 0},
    {-50, 0, 0},    {-60, 0, 0},    {-70, 0, -50},  {-60, 0, -100}, {-50, 0, -150},
    {-40, 0, -250}, {-30, 0, -300}, {-20, 0, -350}, {-10, 0, -400}, {-10, 0, -450},
    {-5, 0, -450},  {0, 0, -500},   {0, 0, -500},   {0, 0, -500},
};

namespace {

constexpr int32_t kPullOutSteps = 10;
// The count is 20 on the first call, 19 while backing, then 18 to 1 as the table row.
constexpr int32_t kReverseStart = 20, kReversing = 19;
// A squared distance: 256 map units.
constexpr int64_t kReversedFarEnough = 0x10000;

// The parking step counter and heading share the choice word; the slide vector is the
// target word.
int32_t parking_steps(const Thing& car) {
    return static_cast<int32_t>(road_turns(car) & 0xFFFF);
}
int32_t parking_heading(const Thing& car) {
    return static_cast<int16_t>(road_turns(car) >> 16);
}
void set_parking(Thing& car, int32_t heading, int32_t steps) {
    // The heading is cut to 16 bits before it is widened, and so are the steps, so that a negative
    // value in one half can't spill into the other.
    set_road_turns(car, (uint32_t(uint16_t(heading)) << 16) | uint16_t(steps));
}
int32_t slide_x(const Thing& car) {
    return static_cast<int16_t>(road_target(car) >> 16);
}
int32_t slide_z(const Thing& car) {
    return static_cast<int16_t>(road_target(car));
}
void set_slide(Thing& car, int32_t x, int32_t z) {
    set_road_target(car, pack_road_point(x, z));
}
void grow_slide(Thing& car) {
    // Half as much again per step. Parking grows 32 seven times (48, 72, 108, 162, 243, 364, 546),
    // and ten shrinking steps bring it back to 33. Division drops fractions, so a component of 1
    // doesn't grow.
    set_slide(car, slide_x(car) + slide_x(car) / 2, slide_z(car) + slide_z(car) / 2);
}
void shrink_slide(Thing& car) {
    // A component of 3 or less no longer shrinks, since 3 / 4 is 0.
    set_slide(car, slide_x(car) - slide_x(car) / 4, slide_z(car) - slide_z(car) / 4);
}

// The goal the car was sent to while it stood, kept in its choice word.
void drive_off_to_goal(Thing& car) {
    const uint32_t goal = road_turns(car);
    // The state must change before the order: in a parking or parked state the order would only
    // try to start the car again instead of planning a route.
    car.state = ST_V_ROUTE;
    order_vehicle_to_point(&car, static_cast<int16_t>(goal >> 16), static_cast<int16_t>(goal));
}

// Looks at two points eight slide vectors back against the slide and two to either side. A slide
// of (32, 0) gives x - 256 with z - 64 and z + 64.
bool road_car_behind(const Thing& car) {
    const int32_t x = car.x >> 8, z = car.z >> 8;
    const int32_t sx = slide_x(car), sz = slide_z(car);
    return is_road_car_near(x - 8 * sx + 2 * sz, z - 8 * sz - 2 * sx, &car) ||
           is_road_car_near(x - 8 * sx - 2 * sz, z - 8 * sz + 2 * sx, &car);
}

// A link that is neither node nor thing gives 0, which ends the backing at once.
int64_t squared_distance_to_link(const Thing& car) {
    int32_t x = car.x >> 8, z = car.z >> 8;
    const int16_t link = road_node(car);
    if (const TrafficNode* n = node_of_ref(link)) {
        x = n->x;
        z = n->z;
    } else if (is_thing_index(link)) {
        x = thing_at(link)->x >> 8;
        z = thing_at(link)->z >> 8;
    }
    const int64_t dx = x - (car.x >> 8), dz = z - (car.z >> 8);
    return dx * dx + dz * dz;
}

}  // namespace

void start_parking_manoeuvre(Thing& car, int32_t heading, int32_t sx, int32_t sz, int32_t steps) {
    set_parking(car, heading, steps);
    set_slide(car, sx, sz);
    car.state = ST_V_PARKING;
}

void start_parking(Thing* vehicle) {
    Thing& car = *vehicle;
    // A car still turning hard is not lined up with the road, so it drives on and may try again.
    if (steer(car) >= kSteadyTurn) return;
    const TrafficNode* ahead = node_of_ref(road_node(car));
    const TrafficNode* previous = node_of_ref(previous_node(car));
    if (ahead == nullptr || previous == nullptr || (previous->flags & kNodeDoor)) return;
    // The link slot belongs to the node behind the car, so the no-parking mark is read there.
    if (previous->link_kinds[road_segment_slot(car)] & kLinkNoParking) return;
    const int32_t x = car.x >> 8, z = car.z >> 8;
    const int32_t d = quick_distance(ahead->x - x, ahead->z - z);
    // A vector of length about 32 at right angles to the way ahead. With the node ahead 100 units
    // along x and d = 100 it is (0, 32). On top of the node it is zero.
    const int32_t sx = d == 0 ? 0 : (z - ahead->z) * 32 / d;
    const int32_t sz = d == 0 ? 0 : (ahead->x - x) * 32 / d;
    start_parking_manoeuvre(car, compute_angle(ahead->x - x, ahead->z - z), sx, sz, kParkingSteps);
}

void turn_into_parking(Thing* vehicle) {
    Thing& car = *vehicle;
    int32_t n = parking_steps(car);
    // The roll climbs from 0 at step 17 to 480 at step 11, then falls from 400 at step 10 to 0.
    if (n > 10) {
        set_roll(car, static_cast<int16_t>((17 - n) * 80));
        grow_slide(car);
    } else {
        set_roll(car, static_cast<int16_t>(n * 40));
        shrink_slide(car);
    }
    const int32_t diff = half_turn_2048(heading(car) - parking_heading(car));
    set_steer(car, static_cast<int16_t>(steer_towards(diff, car.speed, steer(car))));
    set_target_speed(car, 0);
    if (n > 0) --n;
    set_parking(car, parking_heading(car), n);
    // The car may still be rolling or turning when the count reaches 0, so the function goes on
    // being run with n = 0 until speed and steering settle too.
    if (car.speed != 0 || n != 0 || std::abs(steer(car)) >= kSteadyTurn) return;
    const TrafficNode* ahead = node_of_ref(road_node(car));
    const bool at_stop = ahead != nullptr && (ahead->flags & kNodeStop);
    car.state = at_stop ? ST_V_AT_STOP_NODE : uint16_t{ST_V_PARKED};
    car.flags |= kVehicleStanding;
    // Lets the next stop point be moved on once more.
    set_car_flags(car, car_flags(car) & ~kStopPointMoved);
    // A standing car must not keep a junction closed to others.
    release_node_reservations(&car);
}

void pull_out_of_parking(Thing* vehicle) {
    Thing& car = *vehicle;
    int32_t n = static_cast<int32_t>(road_choice_count(car));
    // Only the first step looks behind. While blocked the count stays at 10, so the check is
    // repeated, but a pull-out once begun runs to its end.
    if (n == kPullOutSteps && road_car_behind(car)) {
        set_target_speed(car, 0);
        set_car_flags(car, car_flags(car) | kBlockedPullingOut);
        return;
    }
    set_car_flags(car, car_flags(car) & ~kBlockedPullingOut);
    if (n > 5) {
        set_roll(car, static_cast<int16_t>((11 - n) * -100));
        grow_slide(car);
    } else {
        set_roll(car, static_cast<int16_t>(n * -100));
        shrink_slide(car);
    }
    set_target_speed(car, static_cast<int16_t>(target_speed(car) + 100));
    if (n > 0) --n;
    set_road_choice_count(car, static_cast<uint32_t>(n));
    if (n == 0) drive_off_to_goal(car);
}

void reverse_out_of_stop(Thing* vehicle) {
    Thing& car = *vehicle;
    int32_t n = static_cast<int32_t>(road_choice_count(car));
    // Done once: the stop becomes the node behind and its first used link the one to back towards.
    // Control then falls into the backing step in the same call.
    if (n == kReverseStart) {
        const int16_t stop = road_node(car);
        set_previous_node(car, stop);
        if (const TrafficNode* s = node_of_ref(stop)) {
            for (uint32_t slot = 0; slot < 4; ++slot) {
                if (s->links[slot] == 0) continue;
                set_road_node(car, s->links[slot]);
                set_link_slot(car, slot);
                break;
            }
        }
        n = kReversing;
    }
    if (n == kReversing) {
        set_target_speed(car, -600);
        // Backs until the car is within 256 units of the link's end. The table starts on the next
        // call.
        if (squared_distance_to_link(car) < kReversedFarEnough) n = kReversing - 1;
        set_road_choice_count(car, static_cast<uint32_t>(n));
        return;
    }
    // Keeps the table index within 1 to 18.
    if (n <= 0 || n > kReversing - 1) return;
    const StopNodeTurnRow& row = stop_node_turn_table[n];
    set_target_speed(car, row.speed);
    set_steer(car, static_cast<int16_t>(row.turn * 8));
    set_pitch(car, static_cast<int16_t>(pitch(car) + row.pitch_step));
    --n;
    set_road_choice_count(car, static_cast<uint32_t>(n));
    if (n == 0) drive_off_to_goal(car);
}
