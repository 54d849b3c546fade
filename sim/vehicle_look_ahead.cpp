/*
 * Looks at the cells around a point ahead of a road car and acts on what is there: people near the
 * point are struck, armed mines are set off, and the first vehicle in the way stops the car.
 * Stopping goes through block, which sets the mode byte and clears steering and target speed, so
 * the look has to come before the car is turned in the same turn. Where two vehicles are in each
 * other's way, their indices decide which one waits. The remaining searches only answer whether a
 * car or a pedestrian is near a place and change nothing.
 */
#include "sim/vehicle_look_ahead.h"

#include <cstdlib>

#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/distances.h"
#include "sim/vehicle_cells.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_hits.h"
#include "sim/vehicle_road_nodes.h"
#include "sim/vehicle_steering.h"

namespace {

constexpr int32_t kSameLevel = 0x800;
constexpr uint8_t kMineWeapon = 12;
constexpr int16_t kMineUnarmed = 999;
constexpr uint32_t kNotOnFoot = THING_FLAG2_HIT_ANIM;

struct Point {
    int32_t x, z;  // world units
};

// About one and a half times the radius, in map units: a radius of 256 gives 386.
int32_t reach_of(const Thing& v) {
    return 386 * v.radius / 256;
}

// A quarter of a cell to the right of the point some way ahead along the car's length.
Point look_ahead_point(const Thing& v) {
    int32_t ax, az;
    length_axis(v, ax, az);
    // Three sixteenths of the speed are added, so a faster car looks further: radius 256 and speed
    // 160 give 386 + 20 + 10 = 416 map units.
    const int64_t length = reach_of(v) + v.speed / 8 + v.speed / 16;
    return {static_cast<int32_t>(v.x + ax * length / 256 - az / 4),
            static_cast<int32_t>(v.z + az * length / 256 + ax / 4)};
}

int64_t squared_map_distance(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    const int64_t dx = (x1 >> 8) - (x2 >> 8), dz = (z1 >> 8) - (z2 >> 8);
    return dx * dx + dz * dz;
}

// Whether the front or the back of the vehicle, `length` map units from its middle, lies within
// `length` of the point (world units), squared.
bool ends_near(const Thing& other, const Point& p, int32_t length) {
    int32_t ax, az;
    length_axis(other, ax, az);
    const int32_t ex = static_cast<int32_t>(int64_t{ax} * length / 256);
    const int32_t ez = static_cast<int32_t>(int64_t{az} * length / 256);
    // Squared in 64 bits to match squared_map_distance, which saves a square root.
    const int64_t limit = int64_t{length} * length;
    return squared_map_distance(other.x + ex, other.z + ez, p.x, p.z) < limit ||
           squared_map_distance(other.x - ex, other.z - ez, p.x, p.z) < limit;
}

bool standing(const Thing& v) {
    return (v.flags & kVehicleStanding) != 0;
}

// The other car waits at a junction the car holds: it is no obstacle, since it cannot move on
// before the car has passed.
bool waits_for(const Thing& other, const Thing& car) {
    if (other.subtype != VEHICLE_ROAD_CAR && other.subtype != VEHICLE_ROAD_CAR_2) return false;
    if (!(node_flags(other) & kMustReserveAhead)) return false;
    const TrafficNode* wanted = node_of_ref(road_node(other));
    // The holder is compared by index, so a junction reserved for a third vehicle does not excuse
    // the other car.
    return wanted != nullptr && is_reserved(*wanted) && node_holder(*wanted) == car.index;
}

void block(Thing& car) {
    car.sub_state = kModeBlocked;
    set_target_speed(car, 0);
    set_steer(car, 0);
}

void set_off_mine(SimpleThing& s) {
    // Only a timer that is running counts: 0 has already run out and 999 marks a mine that is not
    // armed. The timer is merely set to 0 here; the mine is not removed, so the walk over the
    // objects can go on.
    if ((s.type == THING_TYPE_MINE || s.type == THING_TYPE_ITEM) && s.subtype == kMineWeapon &&
        s.frame_timer > 0 && s.frame_timer != kMineUnarmed)
        s.frame_timer = 0;
}

bool may_be_run_over(const Thing& p, const Thing& car, const Point& ahead) {
    if (p.type != THING_TYPE_PERSON || (p.flags2 & kNotOnFoot)) return false;
    if (p.state == ST_DEAD || p.state == ST_PERSON_BURNING || (p.flags & THING_FLAG_DESTROYED))
        return false;
    if (std::abs(p.y / 8 - car.y / 8) >= kSameLevel) return false;
    // The sum of the squared radii, not the square of their sum: radii of 64 and 256 reach about
    // 264 units, not 320. The distance is taken from the look-ahead point, not from the middle of
    // the car.
    const int64_t reach = int64_t{p.radius} * p.radius + int64_t{car.radius} * car.radius;
    return squared_map_distance(p.x, p.z, ahead.x, ahead.z) < reach;
}

// A road car whose front or back lies near (x, z) map units.
int32_t road_car_near(int32_t x, int32_t z, const Thing* self, bool parked_only) {
    bool found = false;
    for_each_thing_on_cells(
        (x >> 8) - 2, (z >> 8) - 2, (x >> 8) + 2, (z >> 8) + 2, 0, [&](Thing* t) {
            if (t == self || t->type != THING_TYPE_VEHICLE || t->subtype != VEHICLE_ROAD_CAR)
                return true;
            if (parked_only && t->state != ST_V_PARKED) return true;
            int32_t ax, az;
            length_axis(*t, ax, az);
            // Both the distance of the ends from the middle and the reach around them are 400/512
            // of the radius: a radius of 256 gives 200.
            const int32_t r = t->radius * 400 / 512;
            const int32_t ex = static_cast<int32_t>(int64_t{ax} * r / 256);
            const int32_t ez = static_cast<int32_t>(int64_t{az} * r / 256);
            // This overwrites the result of the car before, so the walk has to end at the first
            // hit, which returning false does.
            found = quick_distance(((t->x + ex) >> 8) - x, ((t->z + ez) >> 8) - z) < r ||
                    quick_distance(((t->x - ex) >> 8) - x, ((t->z - ez) >> 8) - z) < r;
            return !found;
        });
    return found ? 1 : 0;
}

}  // namespace

int32_t look_ahead_for_obstacles(Thing* vehicle) {
    Thing& car = *vehicle;
    // The mode byte says whether the car was blocked this turn, so it starts every look afresh.
    if (car.sub_state == kModeBlocked) car.sub_state = 0;
    // In a sharper turn the point straight ahead is not where the car is going, so nothing is
    // looked for and no one is struck.
    if (std::abs(steer(car)) > kSteadyTurn) return 0;
    const Point ahead = look_ahead_point(car);
    int32_t blocked = 0;
    for_each_object_on_cells((ahead.x >> 16) - 2, (ahead.z >> 16) - 2, (ahead.x >> 16) + 2,
                             (ahead.z >> 16) + 2, 0,
                             [&](Thing* t) {
                                 // A person does not stop the car: the blow is dealt and the walk
                                 // goes on to the next thing.
                                 if (may_be_run_over(*t, car, ahead)) {
                                     person_hit_by_vehicle(t, &car);
                                     return true;
                                 }
                                 if (t == &car || t->type != THING_TYPE_VEHICLE || standing(*t))
                                     return true;
                                 if (std::abs(t->y - car.y) >= kSameLevel || waits_for(*t, car))
                                     return true;
                                 const int32_t three_quarters = t->radius * 3 / 4;
                                 if (!ends_near(*t, ahead, three_quarters)) return true;
                                 // Settles two cars facing each other, which would otherwise both
                                 // wait for good. With cars 5 and 9, car 9 finds that 5 will hit
                                 // it and drives on, while 5 finds the higher index and stops.
                                 if (t->index < car.index && will_hit_vehicle(t, &car)) return true;
                                 block(car);
                                 blocked = 1;
                                 return false;
                             },
                             [&](SimpleThing* s) {
                                 set_off_mine(*s);
                                 return true;
                             });
    if (blocked) return 1;
    const int32_t cx = car.x >> 16, cz = car.z >> 16;
    // Vehicles in the car's own cell may lie away from the look-ahead point and so escape the
    // first search. Here too the lower index waits, so one of the two can always leave the cell.
    for_each_thing_on_cells(cx, cz, cx, cz, 0, [&](Thing* t) {
        if (t->type != THING_TYPE_VEHICLE || t->index <= car.index || standing(*t)) return true;
        if (std::abs(t->y - car.y) >= kSameLevel || waits_for(*t, car)) return true;
        block(car);
        return false;
    });
    return 0;
}

int32_t will_hit_vehicle(const Thing* vehicle, const Thing* other) {
    const Thing& v = *vehicle;
    const Thing& o = *other;
    if (std::abs(steer(v)) > kSteadyTurn || &o == &v || standing(o)) return 0;
    if (std::abs(o.y - v.y) >= kSameLevel) return 0;
    // Sharing a cell counts as a hit whatever the directions, since the look-ahead point may
    // already lie beyond the other vehicle.
    if ((v.x >> 16) == (o.x >> 16) && (v.z >> 16) == (o.z >> 16)) return 1;
    return ends_near(o, look_ahead_point(v), o.radius * 3 / 4) ? 1 : 0;
}

int32_t is_road_car_near(int32_t x, int32_t z, const Thing* self) {
    return road_car_near(x, z, self, false);
}

int32_t is_parked_car_near(int32_t x, int32_t z, const Thing* self) {
    return road_car_near(x, z, self, true);
}

int32_t pedestrian_near_node(int32_t node) {
    const TrafficNode* n = traffic_node(node);
    if (n == nullptr) return 0;
    // Node positions are in map units, 256 to a cell, so this searches the node's cell and the
    // eight around it.
    const int32_t cx = n->x >> 8, cz = n->z >> 8;
    bool found = false;
    for_each_thing_on_cells(cx - 1, cz - 1, cx + 1, cz + 1, 0, [&](Thing* t) {
        // Each thing overwrites the result, so the walk must stop as soon as one pedestrian is
        // found.
        found = t->type == THING_TYPE_PERSON && t->state != ST_DIEING && t->state != ST_DEAD &&
                t->state != ST_PERSON_BURNING && !(t->flags2 & kNotOnFoot);
        return !found;
    });
    return found ? 1 : 0;
}
