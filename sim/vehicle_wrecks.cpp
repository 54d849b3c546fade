/*
 * Takes a vehicle from its first destruction to its end. vehicle_destroyed turns it into a wreck
 * with half its speed as target; update_falling_wreck then tips and drops it each turn until it is
 * low enough, near the map edge or beside a structure, and hands it to wreck_vehicle for the final
 * break-up. Walking machines skip the fall. The falling code holds the height in eighths, while
 * wreck_vehicle and its helpers need plain units, so the height is converted around that call.
 */
#include "sim/vehicle_wrecks.h"

#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/blast.h"
#include "sim/building_fields.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/mech.h"
#include "sim/passenger_exits.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_steering.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kExplosionWreck = 95;
constexpr uint16_t kExplosionTumble = 100;
constexpr uint16_t kExplosionSmoulder = 53;
constexpr uint16_t kExplosionFinish = 15;
constexpr int32_t kFireOfWreck = 5;
constexpr uint16_t kSampleWreck = 37;
constexpr int32_t kMaxUnloads = 100;
constexpr int32_t kWreckBlastPower = 5000;
constexpr int32_t kLowestWreck = 0x10000, kHighestWreck = 0x7E0000;

int16_t angle_plus(int32_t angle, int32_t step) {
    return static_cast<int16_t>(angle + step);
}

// A jolt: the wreck tips and turns, flying models also jump, and a burst goes off beside it.
void tumble(Thing& v) {
    // The draw of 0 to 127 makes a change of -64 to 63; the smaller road car draw below makes -32
    // to 31.
    set_pitch(v, angle_plus(pitch(v), 63 - (game_random() & 127)));
    if (v.subtype != VEHICLE_ROAD_CAR) {
        v.vy += 0x400;
        v.y += 0x2000;
        set_heading(v, angle_plus(heading(v), 63 - (game_random() & 127)));
        set_roll(v, angle_plus(roll(v), 63 - (game_random() & 127)));
    } else {
        set_heading(v, angle_plus(heading(v), 31 - (game_random() & 63)));
        set_roll(v, angle_plus(roll(v), 31 - (game_random() & 63)));
    }
    // Separate statements fix which draw goes to which axis; C++ leaves the order of evaluating
    // call arguments open.
    const int32_t a = game_random();
    const int32_t b = game_random();
    create_explosion(v.x + b, v.y / 8, v.z + a, kExplosionTumble);
}

void fall(Thing& v) {
    set_pitch(v, angle_plus(pitch(v), 5));
    if (v.subtype != VEHICLE_ROAD_CAR) {
        // The roll grows with the falling speed: from rest, vy becomes -272, and -272 >> 7 is -3,
        // so the roll gains 3. A road car gets -128 >> 8 = -1 and gains 1.
        v.vy -= 0x110;
        set_roll(v, angle_plus(roll(v), -(v.vy >> 7)));
    } else {
        v.vy -= 0x80;
        set_roll(v, angle_plus(roll(v), -(v.vy >> 8)));
    }
    // A jolt earlier in the turn can push an angle below zero. Such an angle is set to 0 instead
    // of wrapping to the top of the circle: 10 - 64 + 5 = -49 becomes 0, not 1999.
    if (pitch(v) < 0) set_pitch(v, 0);
    if (heading(v) < 0) set_heading(v, 0);
    if (roll(v) < 0) set_roll(v, 0);
    set_pitch(v, static_cast<int16_t>(pitch(v) & 2047));
    set_roll(v, static_cast<int16_t>(roll(v) & 2047));
}

// The height of a flying vehicle's underside above the ground (vehicle units).
int32_t flyer_floor(const Thing& v, int32_t ground) {
    return ground + 386 * v.radius / 32;
}

// Looks at the four cells around the wreck, not at its own. The caller has ruled out the map's
// border first: cells 1 to 126 remain, so the neighbours lie within 0 to 127.
bool structure_beside(const Thing& v) {
    const int32_t cx = v.x >> 16, cz = v.z >> 16;
    const int32_t side[4][2] = {{cx - 1, cz}, {cx + 1, cz}, {cx, cz - 1}, {cx, cz + 1}};
    for (const auto& c : side) {
        if (map_cell(c[0], c[1]).column & kCellColumnMask) return true;
    }
    return false;
}

// Heights in eighths.
bool wreck_is_down(const Thing& v, int32_t ground) {
    // The margin of 800 is in eighths, so a wreck other than a flyer counts as down within 100
    // vehicle units of the ground.
    const bool down = v.subtype == VEHICLE_FLYER ? v.y < to_eighths(flyer_floor(v, ground))
                                                 : v.y < to_eighths(ground) + 800;
    if (down) return true;
    if (v.x < kLowestWreck || v.x > kHighestWreck || v.z < kLowestWreck || v.z > kHighestWreck)
        return true;
    return structure_beside(v);
}

void put_out_passengers(Thing& v) {
    for (int32_t n = 0; n < kMaxUnloads && v.vehicle != 0; ++n) {
        const int16_t first = v.vehicle;
        if (is_thing_index(first)) unload_passengers(thing_at(first), &v);
        // An unchanged head of the list means the call made no progress, or the index was not
        // valid, so trying again would be pointless. The count bounds the loop even if the head
        // keeps changing.
        if (v.vehicle == first) break;
    }
}

void scar_ground(const Thing& v) {
    if (v.subtype == VEHICLE_FLYER) {
        const int32_t ground = ground_height_at(v.x >> 8, v.z >> 8);
        // A flyer finished high up, against a building or at the map edge, leaves no crater. The
        // height must be in plain units here.
        if (flyer_floor(v, ground) + 250 <= v.y) return;
    }
    deform_ground(v.x >> 16, v.z >> 16, 2);
}

}  // namespace

int32_t vehicle_destroyed(Thing* vehicle) {
    Thing& v = *vehicle;
    if (v.subtype == VEHICLE_MECH) {
        v.state = ST_DEAD;
        v.flags |= THING_FLAG_DESTROYED;
        destroy_mech(&v);
        return 42;
    }
    // Further hits on a wreck end here, so it explodes once and its target speed is not halved
    // again.
    if (v.state == ST_V_WRECKED) return 42;
    v.flags |= THING_FLAG_DESTROYED;
    v.state = ST_V_WRECKED;
    if (v.subtype == VEHICLE_TRAIN_CARRIAGE && is_thing_index(track_building(v))) {
        Thing& track = *thing_at(track_building(v));
        if (!(track.flags & THING_FLAG_DESTROYED)) track.flags |= kCollapsePending;
    }
    v.vy = 0;
    // The wreck keeps drifting while it falls: a speed of 300 gives a target of 150.
    set_target_speed(v, static_cast<int16_t>(v.speed >> 1));
    create_explosion(v.x, v.y, v.z, kExplosionWreck);
    return 42;
}

int32_t update_falling_wreck(Thing* vehicle) {
    Thing& v = *vehicle;
    if ((game_random() & 15) == 0) tumble(v);
    if (game_turn & 1) create_explosion(v.x, v.y / 8, v.z, kExplosionSmoulder);
    fall(v);
    const int32_t ground = ground_height_at(v.x >> 8, v.z >> 8);
    if (v.subtype == VEHICLE_ROAD_CAR && (game_turn & 1))
        start_fire(v.x, ground >> 5, v.z, kFireOfWreck);
    if (!wreck_is_down(v, ground)) return 42;
    // wreck_vehicle reads the height in plain units, but the caller converts from eighths after
    // the return, so the eighths are restored afterwards.
    v.y = from_eighths(v.y);
    wreck_vehicle(&v);
    v.y = to_eighths(v.y);
    return 0;
}

void wreck_vehicle(Thing* vehicle) {
    Thing& v = *vehicle;
    // A walking machine has no wreck of its own: its passengers are put out as from any wreck,
    // then it breaks up into its parts, or they and the machine's record would stay in use for
    // the rest of the level.
    if (v.subtype == VEHICLE_MECH) {
        v.flags |= THING_FLAG_DESTROYED;
        v.state = ST_DEAD;
        put_out_passengers(v);
        destroy_mech(&v);
        return;
    }
    if (v.subtype == VEHICLE_HOVER) sim_hooks.stop_sample(v.index, kHoverEngineSample);
    // Nodes still held by the vehicle would otherwise stay reserved and keep other cars waiting.
    release_node_reservations(&v);
    v.flags |= THING_FLAG_DESTROYED;
    sim_hooks.play_sound_at(v.index, kSampleWreck, 127, 64, 100, 0, kPlayRestart);
    v.state = ST_DEAD;
    put_out_passengers(v);
    shatter_object(v.index);
    scar_ground(v);
    create_explosion(v.x, v.y, v.z, kExplosionFinish);
    // The record leaves the map lists and changes its type after the steps that use it as a
    // vehicle, and before the blast goes off.
    unlink_thing_from_mapwho(&v);
    v.type = THING_TYPE_DESTROYED_VEHICLE;
    // Without a valid destroyer the blast is credited to index 0.
    const int16_t owner = is_thing_index(destroyer(v)) ? destroyer(v) : 0;
    apply_blast(v.x / 256, v.y / 256, v.z / 256, v.radius * 4, kWreckBlastPower, owner);
}
