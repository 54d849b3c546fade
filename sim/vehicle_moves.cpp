/*
 * Carries a vehicle through one turn of movement, on the ground or in the air, and plays the sound
 * of one passing the camera. Steering changes the heading, heading, roll and pitch give the
 * matrix, and the matrix's third column scaled by the speed gives the velocity that step applies.
 * That order matters, since each stage reads what the one before has stored. The passing sound
 * remembers the last vehicle heard, and reset_vehicle_pass_sound clears that memory.
 */
#include "sim/vehicle_moves.h"

#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "sim/distances.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_look_ahead.h"

namespace {

constexpr uint16_t kSamplePassing = 17;
constexpr uint32_t kPassSoundGap = 150;
constexpr int32_t kPassSoundReach = 1024;

// Which vehicle was last heard passing, and when: the station's own sound state, which never
// reaches the world.
int16_t last_passing_vehicle = 0;
uint32_t last_passing_turn = 0;

RotationMatrix* matrix_of(Thing& v) {
    return v.comcur < kRotationMatrixCapacity ? &rotation_matrices[v.comcur] : nullptr;
}

void turn_heading(Thing& v) {
    // Steering of 40 turns the heading by 5 of 2048 a turn.
    set_heading(v, static_cast<int16_t>((heading(v) + (steer(v) >> 3)) & 2047));
}

// Roll leans into the turn by at most 100 a turn.
void lean_into_turn(Thing& v) {
    // With steering of 260, a level vehicle rolls to 100, then 200, then straight to 260, as the
    // last 60 are within one step. A difference of 50 or less is left alone, so small corrections
    // do not rock the vehicle.
    const int32_t d = roll(v) - steer(v);
    if (d < -100) {
        set_roll(v, static_cast<int16_t>(roll(v) + 100));
    } else if (d > 100) {
        set_roll(v, static_cast<int16_t>(roll(v) - 100));
    } else if (d > 50 || d < -50) {
        set_roll(v, steer(v));
    }
}

// A damped roll oscillation, while one is running.
void wobble(Thing& v) {
    int32_t offset = wobble_offset(v), speed = wobble_speed(v);
    if (offset == 0 && speed == 0) return;
    // The offset is in 65536ths of a roll unit. The speed is then pulled back by a sixteenth of
    // the new offset and loses a 64th to friction, so the swing dies down.
    set_roll(v, static_cast<int16_t>(roll(v) + (offset >> 16)));
    offset = static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(speed));
    speed = static_cast<int32_t>(int64_t{speed} - (offset >> 4));
    speed -= speed >> 6;
    set_wobble_offset(v, offset);
    set_wobble_speed(v, speed);
}

// The matrix from heading, roll and pitch (null for a vehicle without one).
RotationMatrix* build_matrix(Thing& v) {
    RotationMatrix* m = matrix_of(v);
    if (m == nullptr) return nullptr;
    rotation_matrix(0, -heading(v), -(roll(v) >> 1), *m);
    if (pitch(v) != 0) turn_matrix(*m, 0, pitch(v), 0);
    return m;
}

// The slide of a car parking (outwards) or pulling out (back onto the road).
void add_slide(Thing& v) {
    const uint32_t slide = road_target(v);
    // Two signed 16-bit values share the word, x in the upper half; the casts restore their signs.
    // 0xFFFE0003 means -2 and 3, a slide of -64 and 96 world units a turn.
    const int32_t sx = static_cast<int16_t>(slide >> 16), sz = static_cast<int16_t>(slide);
    if (v.state == ST_V_PARKING) {
        v.vx += sx * 32;
        v.vz += sz * 32;
    } else if (v.state == ST_V_UNPARKING && !(car_flags(v) & kBlockedPullingOut)) {
        v.vx -= sx * 32;
        v.vz -= sz * 32;
    }
}

void step(Thing& v) {
    // Summed in 64 bits so that the edge test sees the true position. A step over the edge is
    // dropped whole, height included.
    const int64_t x = int64_t{v.x} + v.vx, z = int64_t{v.z} + v.vz;
    if (x < 0 || x >= kMapWorldSize || z < 0 || z >= kMapWorldSize) return;
    move_thing(&v, static_cast<int32_t>(x), v.y + v.vy, static_cast<int32_t>(z));
}

void sound_now_and_then(Thing& v) {
    if (((game_turn + static_cast<uint32_t>(v.index)) & 3) == 0) play_vehicle_pass_sound(&v);
}

}  // namespace

void move_ground_vehicle(Thing* vehicle) {
    Thing& v = *vehicle;
    sound_now_and_then(v);
    // Looking ahead may clear the steering, so it has to come before the heading is turned.
    if (v.subtype != VEHICLE_TRAIN_CARRIAGE && v.subtype != VEHICLE_FLYER)
        look_ahead_for_obstacles(&v);
    turn_heading(v);
    if (v.subtype == VEHICLE_TRAIN_CARRIAGE) {
        set_roll(v, 0);
    } else {
        lean_into_turn(v);
    }
    if (RotationMatrix* m = build_matrix(v)) {
        v.vx = along_axis(v.speed, m->m[0][2]);
        v.vz = along_axis(v.speed, m->m[2][2]);
        // Of the ground vehicles only carriages climb along their own axis; for the others this
        // step leaves the height unchanged.
        v.vy = v.subtype == VEHICLE_TRAIN_CARRIAGE ? along_axis(v.speed, m->m[1][2]) : 0;
        if (pitch(v) != 0) turn_matrix(*m, 0, pitch(v), 0);
    }
    // The slide goes on top of the velocity from the matrix, which would overwrite it if the two
    // were swapped.
    add_slide(v);
    step(v);
}

void move_flying_vehicle(Thing* vehicle) {
    Thing& v = *vehicle;
    sound_now_and_then(v);
    turn_heading(v);
    // A wreck no longer rights itself to its steering, but a wobble still moves its roll.
    if (v.state != ST_V_WRECKED) lean_into_turn(v);
    wobble(v);
    if (RotationMatrix* m = build_matrix(v)) {
        v.vx = along_axis(v.speed, m->m[0][2]);
        v.vz = along_axis(v.speed, m->m[2][2]);
    }
    // The vertical speed is not computed here; step applies whatever vy already holds.
    step(v);
}

void play_vehicle_pass_sound(Thing* vehicle) {
    const Thing& v = *vehicle;
    // The gap holds back only the vehicle heard last; another one may sound at once.
    if (v.index == last_passing_vehicle && game_turn - last_passing_turn < kPassSoundGap) return;
    if (v.index == sim_hooks.camera_follow_thing()) return;
    if (v.subtype != VEHICLE_ROAD_CAR && v.subtype != VEHICLE_ROAD_CAR_2 &&
        v.subtype != VEHICLE_FLYER)
        return;
    int32_t camera_x = 0, camera_z = 0;
    sim_hooks.camera_point(&camera_x, &camera_z);
    if (quick_distance((v.x >> 8) - camera_x, (v.z >> 8) - camera_z) >= kPassSoundReach) return;
    if (sim_hooks.is_sample_playing(v.index, kSamplePassing)) return;
    // Noted only when the sound really plays, so a vehicle turned down by the tests above does not
    // start the gap.
    last_passing_vehicle = v.index;
    last_passing_turn = game_turn;
    sim_hooks.play_sound_at(v.index, kSamplePassing, 127, 64, 100, 0, kPlayNew);
}

void reset_vehicle_pass_sound() {
    last_passing_vehicle = 0;
    last_passing_turn = 0;
}
