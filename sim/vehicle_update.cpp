/*
 * Runs one turn of a vehicle: the shared countdown and burning come first, then a switch on the
 * subtype leads to the movement of its kind. Road cars and flyers share a path that adjusts speed,
 * acts by state and then keeps cars on the road. Flying states and falling wrecks work with the
 * height in eighths, so their wrappers convert it on the way in and back on the way out.
 * Destruction may happen at several points of the turn, and the steps after it look at the state
 * or the destroyed flag before going on.
 */
#include "sim/vehicle_update.h"

#include <algorithm>

#include "nav/node_vehicles.h"
#include "nav/route_debug.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/building_behaviours.h"
#include "sim/explosions.h"
#include "sim/mech.h"
#include "sim/passengers.h"
#include "sim/train_runs.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_flyers.h"
#include "sim/vehicle_hover.h"
#include "sim/vehicle_moves.h"
#include "sim/vehicle_parking.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_steering.h"
#include "sim/vehicle_wrecks.h"

namespace {

constexpr int16_t kBurnLoss = 16;
constexpr int32_t kHighestVehicle = 0x1000000;
constexpr uint16_t kExplosionHoverWreck = 10;
// The clearance is fifty steps of the rise: 0x19000 / 0x800 = 50.
constexpr int32_t kRiseClearance = 0x19000;
constexpr int32_t kRiseStep = 0x800;

void count_down_crash(Thing& v) {
    if (crash_countdown(v) != 0)
        set_crash_countdown(v, static_cast<int16_t>(crash_countdown(v) - 1));
}

// A burning vehicle loses health every turn and, on every 8th turn, may stop burning.
void burn(Thing& v) {
    if (!(node_flags(v) & kVehicleBurning)) return;
    v.health = static_cast<int16_t>(v.health - kBurnLoss);
    if (v.health < 0) vehicle_destroyed(&v);
    // With even draws this is one chance in eight at each try, so a fire lasts about 64 turns on
    // average and costs about 1024 health.
    if ((game_turn & 7) == 0 && (game_random() & 7) == 0)
        set_node_flags(v, node_flags(v) & ~kVehicleBurning);
}

// Speed moves towards the target speed: up by 100 a turn, down by 400 a turn.
void approach_target_speed(Thing& v) {
    // From 1000 towards 0 the speed goes 600, 200, 0; from 0 towards 250 it goes 100, 200, 250.
    // The final step lands on the target, so the speed does not swing around it.
    const int32_t d = target_speed(v) - v.speed;
    if (d > 100) {
        v.speed = static_cast<int16_t>(v.speed + 100);
    } else if (d < -400) {
        v.speed = static_cast<int16_t>(v.speed - 400);
    } else {
        v.speed = target_speed(v);
    }
}

void move_and_carry(Thing& v) {
    move_ground_vehicle(&v);
    carry_passengers(&v);
}

void drive_on_road(Thing& v) {
    // Without a node there is nothing to steer towards, but the car still moves with the speed and
    // turn it has.
    if (road_node(v) != 0) drive_road_car(&v);
    move_and_carry(v);
}

// A car looking for a place to park drives on as a wanderer for the turn.
void drive_while_stopping(Thing& v) {
    v.state = ST_V_WANDER;
    drive_on_road(v);
    // A car destroyed during the drive is already in its wrecked state; putting ST_V_STOP back
    // would overwrite that and the wreck would never fall.
    if (v.flags & THING_FLAG_DESTROYED) return;
    v.state = ST_V_STOP;
    start_parking(&v);
}

void rise_before_flying(Thing& v) {
    carry_passengers(&v);
    const int32_t ground = ground_height_at(v.x >> 8, v.z >> 8);
    if (v.y < to_eighths(ground) + kRiseClearance) {
        v.y += kRiseStep;
        // The speed step earlier in the turn may have raised the speed again, so it is cleared on
        // each turn of the rise to keep the climb upright.
        v.speed = 0;
    } else {
        v.sub_state = kModeFly;
    }
}

void fly_to_point_state(Thing& v) {
    switch (v.sub_state) {
        case kModeRise:
            rise_before_flying(v);
            break;
        case kModeFly:
            fly_to_point(&v);
            break;
        case kModeDescend:
            descend_to_park(&v);
            break;
        default:
            break;
    }
    move_and_carry(v);
}

// An airborne state: its handler works on the height in eighths.
template <class Handler>
void fly(Thing& v, Handler handler) {
    // Going back to whole units rounds down, so a gain of less than eight eighths is lost between
    // turns: 100 becomes 800, a climb of 5 gives 805, and 805 >> 3 is 100 again.
    v.y = to_eighths(v.y);
    handler(&v);
    move_flying_vehicle(&v);
    carry_passengers(&v);
    v.y = from_eighths(v.y);
}

void fall_as_wreck(Thing& v) {
    v.y = to_eighths(v.y);
    // A result of 0 means the wreck was finished and has left the map lists, so it must not be
    // moved any more. The height comes back in eighths in either case.
    if (update_falling_wreck(&v) != 0) {
        move_flying_vehicle(&v);
        carry_passengers(&v);
    }
    v.y = from_eighths(v.y);
}

void hover_in_place(Thing* v) {
    set_target_speed(*v, 0);
    set_steer(*v, 0);
    hover_flyer(v);
}

// States not listed do nothing, which leaves a vehicle in them standing where it is.
void common_state_step(Thing& v) {
    switch (v.state) {
        case ST_NONE:
        case ST_V_PARKED:
        case ST_V_AT_STOP_NODE:
            if (v.subtype == VEHICLE_FLYER) bob_idle_flyer(&v);
            break;
        case ST_V_WANDER:
        case ST_V_ROUTE:
        case ST_V_STOPPING:
        case ST_V_NODE_TURN:
            drive_on_road(v);
            break;
        case ST_V_GOTO_POINT_FLY:
            fly_to_point_state(v);
            break;
        case ST_V_PARKING:
            turn_into_parking(&v);
            move_and_carry(v);
            break;
        case ST_V_UNPARKING:
            pull_out_of_parking(&v);
            move_and_carry(v);
            break;
        case ST_V_LEAVE_STOP_NODE:
            reverse_out_of_stop(&v);
            move_and_carry(v);
            break;
        case ST_V_STOP:
            drive_while_stopping(v);
            break;
        case ST_V_TAKE_OFF:
        case ST_V_CLIMB_TRAFFIC:
            fly(v, climb_flyer);
            break;
        case ST_V_FLY_ROUTE:
        case ST_V_FLY_TRAFFIC:
        case ST_V_FLY_TO_EDGE:
            fly(v, cruise_flyer);
            break;
        case ST_V_LANDING:
            fly(v, land_flyer);
            break;
        case ST_V_HOVER:
            fly(v, hover_in_place);
            break;
        case ST_V_WRECKED:
            fall_as_wreck(v);
            break;
        default:
            break;
    }
}

// Road cars, the second road model and flyers.
void update_common(Thing& v) {
    approach_target_speed(v);
    common_state_step(v);
    // The flag is read after the state step because that step can destroy the car; a wreck has to
    // fall freely instead of being held to the road.
    if (v.subtype != VEHICLE_FLYER && !(v.flags & THING_FLAG_DESTROYED)) follow_road_ground(&v);
}

bool off_the_map(const Thing& v) {
    return v.x < 1 || v.x > 0x7FFFFF || v.z < 1 || v.z > 0x7FFFFF;
}

// A carriage halves the gap to its target speed each turn and snaps when within 3.
void approach_carriage_speed(Thing& c) {
    // The snap is needed because halving stalls: a gap of 1 gives 1 >> 1 = 0 and would never
    // close. A gap of 100 shrinks to 50, 25, 13, 7, 4, 2 and then snaps.
    const int32_t d = target_speed(c) - c.speed;
    if (d > -4 && d < 4) {
        c.speed = target_speed(c);
    } else {
        c.speed = static_cast<int16_t>(c.speed + (d >> 1));
    }
}

bool track_destroyed(const Thing& c) {
    const int32_t track = track_building(c);
    return is_thing_index(track) && (thing_at(track)->flags & THING_FLAG_DESTROYED);
}

void update_carriage(Thing& c) {
    if (c.state == ST_DEAD) return;
    approach_carriage_speed(c);
    if (c.state == ST_V_WRECKED) {
        fall_as_wreck(c);
    } else if (track_destroyed(c)) {
        c.flags |= THING_FLAG_DESTROYED;
        vehicle_destroyed(&c);
        // This has to follow vehicle_destroyed, which sets the target to half the current speed.
        set_target_speed(c, 0);
    } else {
        run_train_state(&c);
    }
}

void update_hover(Thing& v) {
    // A hover vehicle has no falling stage: the turn that finds it wrecked also finishes it, with
    // its height still in plain units as wreck_vehicle expects.
    if (v.state == ST_V_WRECKED) {
        create_explosion(v.x, v.y, v.z, kExplosionHoverWreck);
        wreck_vehicle(&v);
    } else if (v.state == ST_V_PARKED) {
        update_parked_hover(&v);
    } else {
        drive_hover(&v);
        carry_passengers(&v);
    }
    aim_hover_turret(&v);
}

void update_mech_vehicle(Thing& v) {
    draw_route(v, 0);
    if (v.state == ST_V_PARKED) {
        turn_parked_mech(&v);
    } else {
        drive_mech(&v);
    }
    update_mech(&v);
    carry_passengers(&v);
}

}  // namespace

void update_vehicle(Thing* vehicle) {
    Thing& v = *vehicle;
    // Once the vehicle is destroyed the field is left alone and keeps its last value.
    if (!(v.flags & THING_FLAG_DESTROYED)) v.previous_target = 0;
    count_down_crash(v);
    // Burning comes before the switch, so a vehicle whose health runs out here already acts as
    // destroyed in the same turn.
    burn(v);
    switch (v.subtype) {
        case VEHICLE_MECH:
            update_mech_vehicle(v);
            break;
        case VEHICLE_NODE_FOLLOWER:
            steer_road_vehicle(v);
            carry_passengers(&v);
            break;
        case VEHICLE_HOVER:
            update_hover(v);
            break;
        case VEHICLE_LIFT_CARRIER:
            update_lift_carrier(&v);
            break;
        case VEHICLE_TRAIN_CARRIAGE:
            update_carriage(v);
            break;
        case VEHICLE_FLYER:
            // A flyer that leaves the map becomes a wreck, and update_common then gives it its
            // first turn of falling at once.
            if (off_the_map(v) && v.state != ST_V_WRECKED) vehicle_destroyed(&v);
            update_common(v);
            break;
        case VEHICLE_ROAD_CAR:
        case VEHICLE_ROAD_CAR_2:
            update_common(v);
            break;
        default:
            break;
    }
}

void settle_level_vehicle(Thing* vehicle) {
    Thing& v = *vehicle;
    set_wobble_offset(v, 0);
    set_wobble_speed(v, 0);
    const int32_t x = std::clamp(v.x, 0, kMapWorldSize - 1);
    const int32_t z = std::clamp(v.z, 0, kMapWorldSize - 1);
    if (x != v.x || z != v.z) {
        // The vehicle leaves the map lists under its old position and joins them under the new
        // one, so the coordinates change between the two calls.
        unlink_thing_from_mapwho(&v);
        v.x = x;
        v.z = z;
        link_thing_to_mapwho(v.index);
    }
    // At this limit the height in eighths is 0x1000000 * 8 = 0x8000000, which still fits in 32
    // bits with room to spare.
    v.y = std::clamp(v.y, -kHighestVehicle, kHighestVehicle);
    // An index beyond the matrix table ends the work here, before it could be used to write
    // outside the table.
    if (v.comcur >= kRotationMatrixCapacity) return;
    for (auto& row : rotation_matrices[v.comcur].m)
        for (int32_t& e : row) e = std::clamp(e, -kMatrixOne, kMatrixOne);
}
