/*
 * Runs a vehicle into whatever stands close to its two ends. check_vehicle_collisions sets a probe
 * point near each end and walks the cells around the vehicle. Another vehicle near a probe goes to
 * crash_into, which takes health from both unless the one struck is a hover vehicle, and crushable
 * scenery near a probe is destroyed. crash_into wrecks what has run out of health and ends by
 * flattening a struck road car that is standing still.
 */
#include "sim/vehicle_crashes.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "shell/level_arrays.h"
#include "shell/matrices.h"
#include "shell/thing_flags.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/distances.h"
#include "sim/scenery_destruction.h"
#include "sim/vehicle_cells.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_wrecks.h"

namespace {

constexpr int32_t kCrashReach = 0x13800;
constexpr int32_t kCrashHeight = 0x1000;
constexpr int16_t kCrashTurns = 5;

constexpr uint16_t kCrushable[] = {999,  1001, 1002, 1004, 1005, 1006, 1007, 1008, 1025, 1026, 1027,
                                   1028, 1030, 1032, 1034, 1035, 1037, 1038, 1047, 1049, 1050};

struct Point {
    int32_t x, z;
};

// The two probe points, about a cell out from the middle along the vehicle's length.
void crash_probes(const Thing& v, Point& front, Point& back) {
    int32_t ax, az;
    length_axis(v, ax, az);
    // Both probes are moved a sixteenth of the axis forward: an axis of 65536 along x puts them at
    // +69632 and -61440.
    front = {v.x + ax + (ax >> 4), v.z + az + (az >> 4)};
    back = {v.x - ax + (ax >> 4), v.z - az + (az >> 4)};
}

bool within(const Point& p, int32_t x, int32_t z, int32_t reach) {
    return quick_distance(x - p.x, z - p.z) < reach;
}

bool is_player_agent_index(int32_t index) {
    return is_thing_index(index) && (thing_at(index)->flags & THING_FLAG_PLAYER_AGENT);
}

void crash_into(Thing& v, Thing& other) {
    if (other.subtype == VEHICLE_HOVER) {
        // The hover vehicle is not harmed; one of the two gives way.
        if (is_player_agent_index(v.vehicle) || v.index < other.index) set_target_speed(v, 0);
        return;
    }
    // The vehicle that was hit loses a quarter of its health and 16 more: 100 becomes 59, and 21
    // or less is a wreck at once.
    other.health = static_cast<int16_t>(other.health - (other.health >> 2) - 16);
    set_crash_countdown(other, kCrashTurns);
    if (other.health <= 0) {
        wreck_vehicle(&other);
        other.flags |= THING_FLAG_DESTROYED;
    }
    v.health = static_cast<int16_t>(v.health - 1);
    set_crash_countdown(v, kCrashTurns);
    if (v.health <= 0) {
        vehicle_destroyed(&v);
        v.flags |= THING_FLAG_DESTROYED;
    }
    squash_parked_car(&other, &v);
}

}  // namespace

void check_vehicle_collisions(Thing* vehicle) {
    Thing& v = *vehicle;
    Point front, back;
    crash_probes(v, front, back);
    const int32_t cx = v.x >> 16, cz = v.z >> 16;
    for_each_object_on_cells(
        cx - 3, cz - 3, cx + 3, cz + 3, 0,
        [&](Thing* other) {
            if (other == &v || other->type != THING_TYPE_VEHICLE) return true;
            // Vehicles a sixteenth of a cell or more apart in height pass over each other, so a
            // flyer does not hit the traffic below.
            if (std::abs(other->y - v.y) >= kCrashHeight) return true;
            // Radii are in map units and positions in world units, hence the 256: a radius of 100
            // gives 25600 + 79872 = 105472, about 1.6 cells.
            const int32_t reach = other->radius * 256 + kCrashReach;
            if (within(front, other->x, other->z, reach) || within(back, other->x, other->z, reach))
                crash_into(v, *other);
            // True keeps the walk going, so one call can crash into several neighbours.
            return true;
        },
        [&](SimpleThing* s) {
            if (s->flags & THING_FLAG_DESTROYED) return true;
            const int32_t reach = s->radius * 256 + kCrashReach;
            if ((within(front, s->x, s->z, reach) || within(back, s->x, s->z, reach)) &&
                is_crushable_scenery(s))
                destroy_scenery(s->index);
            return true;
        });
}

void squash_parked_car(Thing* car, Thing*) {
    if (car->subtype != VEHICLE_ROAD_CAR) return;
    if (car->state != ST_V_PARKED && car->state != ST_V_AT_STOP_NODE) return;
    const uint16_t object = static_cast<uint16_t>(car->first_command);
    // The first_command word of a road car holds its world object; 0 means it has none.
    if (object != 0 && object < next_object) {
        const WorldObject& o = objects[object];
        // The points themselves are changed, so every further hit flattens the car more: 160
        // becomes 150, then 141, while heights from 0 to 15 stay.
        for (uint32_t p = o.first_point; p <= o.last_point && p < next_object_point; ++p)
            object_points[p].y =
                static_cast<int16_t>(object_points[p].y - (object_points[p].y >> 4));
    }
    if (car->y > 0) car->y -= car->y / 16;
}

int32_t is_crushable_scenery(const SimpleThing* scenery) {
    return std::find(std::begin(kCrushable), std::end(kCrushable), scenery->anim_base) !=
                   std::end(kCrushable)
               ? 1
               : 0;
}
