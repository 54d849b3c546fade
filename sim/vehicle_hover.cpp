/*
 * Steers and moves the hover vehicle with its turret, and the walking machine's body. A driving
 * turn corrects the height, sets steering and target speed from the angle to the way point,
 * follows the route, brings the speed nearer its target and uses step_ahead to turn steering into
 * heading, matrix and velocity. The end of a route sets ST_V_STOPPING, and the drive functions
 * must keep being called until the speed has died away and they set ST_V_PARKED. The aiming
 * functions leave the angle to the aim in previous_target.
 */
#include "sim/vehicle_hover.h"

#include <algorithm>
#include <cstdlib>

#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_crashes.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"
#include "sim/vehicle_steering.h"
#include "sim/vehicle_wrecks.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kSampleTurretMotor = 48;
constexpr uint16_t kSampleTurretStop = 47;
constexpr uint16_t kSampleMechStep = 99;
constexpr int32_t kHoverHeight = 3500;
constexpr uint8_t kCellForbidden = 0x01 | 0x04;
// Squared map units: a way point counts as reached within about 443 units.
constexpr int64_t kHoverWayPointReached = 0x30000;
// This and kNothingToAim go into previous_target in place of an angle.
constexpr int16_t kNoTurret = 1000;
constexpr int16_t kNothingToAim = 20000;

// Null when comcur is not a valid matrix index, so callers have to test the result.
RotationMatrix* matrix_of(const Thing& t) {
    return t.comcur < kRotationMatrixCapacity ? &rotation_matrices[t.comcur] : nullptr;
}

Thing* turret(const Thing& v) {
    const int32_t t = turret_of(v);
    return is_thing_index(t) ? thing_at(t) : nullptr;
}

void set_turret_matrix(const Thing& v) {
    if (Thing* t = turret(v)) {
        if (RotationMatrix* m = matrix_of(*t)) rotation_matrix(0, heading(*t), 0, *m);
    }
}

// The engine runs while somebody sits in the hover vehicle.
void engine_sound(const Thing& v) {
    // Looked at on every eighth turn only. The sample loops, so it has to be stopped here once
    // nobody sits in the vehicle.
    if (game_turn & 7) return;
    const bool playing = sim_hooks.is_sample_playing(v.index, kHoverEngineSample) != 0;
    if (playing && v.vehicle == 0) sim_hooks.stop_sample(v.index, kHoverEngineSample);
    if (!playing && v.vehicle != 0)
        sim_hooks.play_sound_at(v.index, kHoverEngineSample, 127, 64, 100, kSoundLoopsForever,
                                kPlayNew);
}

bool forbidden_cell(int32_t x, int32_t z) {
    // A point off the map counts as not forbidden, and map_cell_at is not asked about it.
    if (!world_position_on_map(x, z)) return false;
    const uint8_t flags = map_cell_at(x, z).cell_flags;
    return (flags & kCellForbidden) && !(flags & kCellNoHover);
}

void keep_hover_height(Thing& v) {
    if (!world_position_on_map(v.x, v.z) || (map_cell_at(v.x, v.z).cell_flags & kCellNoHover))
        return;
    const int32_t h = ground_height_at(v.x >> 8, v.z >> 8) + kHoverHeight;
    // Both tests run in the same turn, so near the wanted height the vehicle crosses it and comes
    // back: from 10 too low it rises 64 to 54 above, then sinks 67 to 13 below. Far off, a
    // sixteenth of the gap makes up most of the step.
    if (v.y < h) v.y += (h - v.y) / 16 + 64;
    if (v.y > h) v.y -= (v.y - h) / 16 + 64;
}

int32_t angle_to(const Thing& v, int32_t x, int32_t z) {
    return compute_angle(x - (v.x >> 8), z - (v.z >> 8));
}

// The next way point, or the end of the route: then the vehicle stops.
void follow_route(Thing& v) {
    const int64_t dx = way_point_x(v) - (v.x >> 8), dz = way_point_z(v) - (v.z >> 8);
    if (dx * dx + dz * dz >= kHoverWayPointReached) return;
    if (advance_route(v) != 0) {
        v.route = 0;
        v.state = ST_V_STOPPING;
    } else {
        take_route_way_point(v);
    }
}

// The matrix of a vehicle that neither rolls nor pitches, and the step along it.
void step_ahead(Thing& v, bool move) {
    // Steering of 300 turns the heading by 37 of 2048 a turn; the mask wraps it past a full
    // circle.
    set_heading(v, static_cast<int16_t>((heading(v) + steer(v) / 8) & 2047));
    RotationMatrix* m = matrix_of(v);
    if (m == nullptr) return;
    rotation_matrix(0, -heading(v), 0, *m);
    v.vx = along_axis(v.speed, m->m[0][2]);
    v.vy = along_axis(v.speed, m->m[1][2]);
    v.vz = along_axis(v.speed, m->m[2][2]);
    if (move) move_thing(&v, v.x + v.vx, v.y + v.vy, v.z + v.vz);
}

bool aim_point(const Thing& v, bool target_first, int32_t& x, int32_t& z) {
    const bool has_target = is_thing_index(static_cast<int32_t>(v.PTARG));
    const bool has_point = (v.flags & THING_FLAG_SAP) != 0;
    // With both a target and an ordered point, target_first decides. When there is neither, x and
    // z stay untouched, which drive_mech relies on.
    if (has_target && (target_first || !has_point)) {
        x = thing_at(static_cast<int32_t>(v.PTARG))->x >> 8;
        z = thing_at(static_cast<int32_t>(v.PTARG))->z >> 8;
        return true;
    }
    if (has_point) {
        x = aim_x(v);
        z = aim_z(v);
        return true;
    }
    return false;
}

// The turret's motor runs while it turns fast and stops with a clunk once it is on its aim.
// The clunk plays when the motor stops, not on every turn the turret stands still.
void turret_motor(Thing& t, int32_t step) {
    // Steps of 1 to 9 change nothing: a running motor goes on and a silent one stays silent, so
    // the sound does not flicker around one threshold. The flag on the turret remembers which it
    // is.
    if (t.flags2 & kTurretMotorSound) {
        if ((game_turn & 7) == 0 && step == 0) {
            sim_hooks.stop_sample_looping(t.index, kSampleTurretMotor);
            sim_hooks.play_sound_at(t.index, kSampleTurretStop, 127, 64, 100, 0, kPlayNew);
            t.flags2 &= ~kTurretMotorSound;
        }
    } else if (std::abs(step) >= 10) {
        sim_hooks.play_sound_at(t.index, kSampleTurretMotor, 127, 64, 100, kSoundLoopsForever,
                                kPlayNew);
        t.flags2 |= kTurretMotorSound;
    }
}

}  // namespace

void update_parked_hover(Thing* hover) {
    Thing& v = *hover;
    set_turret_matrix(v);
    engine_sound(v);
    check_vehicle_collisions(&v);
    if (forbidden_cell(v.x, v.z)) wreck_vehicle(&v);
}

void drive_hover(Thing* hover) {
    Thing& v = *hover;
    engine_sound(v);
    keep_hover_height(v);
    const int32_t diff = half_turn_2047(angle_to(v, way_point_x(v), way_point_z(v)) - heading(v));
    // Half the remaining angle, at most 300. Steering of 100 leaves a target speed of 200; above
    // 166 the target turns negative, so the vehicle backs while it swings round.
    set_steer(v, static_cast<int16_t>(std::clamp(diff >> 1, -300, 300)));
    set_target_speed(v, static_cast<int16_t>(500 - 3 * std::abs(steer(v))));
    if (v.state == ST_V_STOPPING) {
        set_target_speed(v, 0);
        const int32_t turn = steer(v);
        set_steer(v, static_cast<int16_t>(std::abs(turn) <= 8 ? 0
                                          : turn > 0          ? turn - 8
                                                              : turn + 8));
        // Only a speed of exactly 0 parks the vehicle. The speed steps below, 12 up and 38 down,
        // are both even, so an even speed swings about 0 until it lands on it: 26 goes to -12 and
        // then to 0.
        if (v.speed == 0) v.state = ST_V_PARKED;
    } else {
        follow_route(v);
    }
    check_vehicle_collisions(&v);
    if (v.speed < target_speed(v)) {
        v.speed = static_cast<int16_t>(v.speed + 12);
    } else if (v.speed > target_speed(v)) {
        v.speed = static_cast<int16_t>(v.speed - 38);
    }
    set_turret_matrix(v);
    // Only the velocity is worked out here, so that the cell it leads to can be tested before the
    // vehicle moves.
    step_ahead(v, false);
    if (forbidden_cell(v.x, v.z)) {
        wreck_vehicle(&v);
        return;
    }
    // The vehicle stops at the edge of a cell it may not enter.
    if (!forbidden_cell(v.x + v.vx, v.z + v.vz)) move_thing(&v, v.x + v.vx, v.y + v.vy, v.z + v.vz);
}

void aim_hover_turret(Thing* hover) {
    Thing& v = *hover;
    v.previous_target = kNoTurret;
    Thing* t = turret(v);
    if (t == nullptr) return;
    int32_t x, z;
    if (!aim_point(v, false, x, z)) {
        v.previous_target = kNothingToAim;
        return;
    }
    // The x difference is taken the other way round from angle_to, and set_turret_matrix passes
    // the turret's heading unnegated where the body's is negated. The two belong together:
    // changing one alone would point the turret wrongly.
    const int32_t a = compute_angle((v.x >> 8) - x, z - (v.z >> 8));
    const int32_t diff = half_turn_2048(heading(*t) - a);
    int32_t step = std::clamp(diff >> 3, -60, 60);
    // A difference of 1 to 7 shifts down to 0, so the step is forced to 1; otherwise the turret
    // would stop just short of its aim.
    if (step == 0 && diff != 0) step = diff > 0 ? 1 : -1;
    turret_motor(*t, step);
    set_heading(*t, static_cast<int16_t>((heading(*t) - step) & 2047));
    v.previous_target = static_cast<int16_t>(std::abs(diff));
}

void turn_parked_mech(Thing* mech) {
    Thing& v = *mech;
    int32_t x, z;
    if (aim_point(v, true, x, z)) {
        int32_t diff = angle_to(v, x, z) - heading(v);
        v.previous_target = static_cast<int16_t>(std::abs(diff));
        diff = std::clamp(half_turn_2047(diff), -390, 390);
        set_steer(v, static_cast<int16_t>(diff));
    } else {
        // Without an aim the swing dies away by a sixteenth a turn, 160 going to 150, and ends
        // once it is below 16.
        int32_t turn = steer(v) - steer(v) / 16;
        if (std::abs(turn) < 16) turn = 0;
        set_steer(v, static_cast<int16_t>(turn));
    }
    set_heading(v, static_cast<int16_t>((heading(v) + steer(v) / 4) & 2047));
    if (RotationMatrix* m = matrix_of(v)) rotation_matrix(0, -heading(v), 0, *m);
}

void drive_mech(Thing* mech) {
    Thing& v = *mech;
    // Adding the index spreads the sound of several machines over different turns.
    if (((game_turn + static_cast<uint32_t>(v.index)) & 127) == 0)
        sim_hooks.play_sound_at(v.index, kSampleMechStep, 127, 64, 100, 0, kPlayRestart);
    keep_hover_height(v);
    int32_t x = way_point_x(v), z = way_point_z(v);
    // While stopping, the machine already turns to its aim; without one, x and z keep the way
    // point.
    if (v.state == ST_V_STOPPING) aim_point(v, true, x, z);
    const int32_t diff = std::clamp(half_turn_2047(angle_to(v, x, z) - heading(v)), -390, 390);
    set_steer(v, static_cast<int16_t>(diff));
    // At the sharpest steering, 390, the target is still 120, so the machine walks on while it
    // turns.
    set_target_speed(v, static_cast<int16_t>(900 - 2 * std::abs(steer(v))));
    if (v.state == ST_V_STOPPING) {
        set_target_speed(v, 0);
        // The speed changes by 48 a turn and could step across 0 without hitting it, so anything
        // below 50 counts as stopped.
        if (std::abs(v.speed) < 50) {
            v.state = ST_V_PARKED;
            v.speed = 0;
        }
    } else {
        follow_route(v);
    }
    // The second test can undo the first: with a target of 900, a speed of 890 goes to 938 and
    // back to 890.
    if (v.speed < target_speed(v)) v.speed = static_cast<int16_t>(v.speed + 48);
    if (v.speed > target_speed(v)) v.speed = static_cast<int16_t>(v.speed - 48);
    step_ahead(v, true);
}
