/*
 * Moves people who have no goal of their own, a turn at a time, and gives orders to the flyer a
 * wanderer rides in. The step functions move the person along its facing, turn it an eighth when
 * blocked and count think_timer down. Once that has run out, a new facing is chosen, from nearby
 * path cells for a wanderer or from the place of a group member for someone keeping away. A
 * passenger leaves wander_step early, so wander_vehicle can count its own waits in the same
 * think_timer.
 */
#include "sim/person_wander.h"

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/command_conditions.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/person_commands.h"
#include "sim/person_frames.h"
#include "sim/person_moves.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"

#include "shell/square_root_angle.h"
#include "sim/person_animations.h"

namespace {

constexpr uint8_t kPathCell = 0x10;
constexpr int kPathDirectionShift = 5;
constexpr int32_t kAvoidFar = 7680, kAvoidRun = 3072;
constexpr int32_t kVehicleWanderReach = 4096;
constexpr int16_t kVehicleWanderTurns = 1500;
constexpr uint16_t kVehicleNewGoalState = 65;

// One eighth of a turn either way round.
uint8_t turned(uint8_t facing, int32_t eighths) {
    // The mask wraps both ways: 7 + 1 gives 0, and 0 - 1 gives 7.
    return static_cast<uint8_t>((facing + eighths) & 7);
}

// The shorter way round, 0 to 4: for 7 and 1 the masked difference is 6, which becomes 2.
int circular_difference(int a, int b) {
    const int d = (a - b) & 7;
    return d > 4 ? 8 - d : d;
}

// The directions a path cell offers: once when within two eighths of the facing, twice when
// within one.
void add_path_directions(int32_t cx, int32_t cz, uint8_t facing, uint8_t (&out)[32], int& n) {
    // The scan of neighbours runs one cell over the border when the person stands at the map's
    // edge.
    if (cx < 0 || cx >= kMapCells || cz < 0 || cz >= kMapCells) return;
    const uint8_t flags = map_cell(cx, cz).cell_flags2;
    if (!(flags & kPathCell)) return;
    // The top three bits hold the direction, so flags of 0x50 mean a path cell with direction 2.
    const uint8_t direction = static_cast<uint8_t>(flags >> kPathDirectionShift);
    const int difference = circular_difference(direction, facing);
    if (difference > 2) return;
    out[n++] = direction;
    if (difference <= 1) out[n++] = direction;
}

void choose_wander_direction(Thing* p) {
    // At most 18 entries are written: two from each of nine cells, since a first look that finds
    // something skips the scan.
    uint8_t candidates[32];
    int n = 0;
    const int32_t cx = p->x >> 16, cz = p->z >> 16;
    add_path_directions(cx, cz, p->facing, candidates, n);
    if (n == 0) {
        for (int32_t i = -1; i <= 1; ++i)
            for (int32_t j = -1; j <= 1; ++j)
                add_path_directions(cx + i, cz + j, p->facing, candidates, n);
    }
    if (n > 0) {
        // A direction entered twice is twice as likely to be drawn, which favours going nearly
        // straight on.
        turn_person(p, candidates[game_random() % n]);
        return;
    }
    // No path near: now and then a turn one way or the other, by the person's own rhythm.
    if (((game_turn + static_cast<uint32_t>(p->index)) & 3) != 0) return;
    // Together with the test above, this leaves each person one way to turn. An index of 0 or 1
    // modulo 4 makes rhythm even, so it can be 0 but not 1; 2 or 3 makes it odd. Index 2 on turn
    // 30 gives (2 + 15) & 15 = 1, a turn of -1.
    const uint32_t rhythm = (static_cast<uint32_t>(p->index) + game_turn / 2) & 15;
    if (rhythm == 0) turn_person(p, turned(p->facing, 1));
    if (rhythm == 1) turn_person(p, turned(p->facing, -1));
}

bool current_condition_holds(Thing* p) {
    return check_command_condition(p->comcur, p) != 0;
}

Thing* vehicle_of(const Thing& p) {
    if (!is_thing_index(p.vehicle)) return nullptr;
    Thing* v = thing_at(p.vehicle);
    return v->type == THING_TYPE_VEHICLE ? v : nullptr;
}

}  // namespace

void wander_step(Thing* p) {
    // A passenger takes no step itself, but its command's condition can still end the wandering.
    if (p->flags & THING_FLAG_IN_VEHICLE) {
        Thing* v = vehicle_of(*p);
        if (v != nullptr && v->subtype == VEHICLE_FLYER) wander_vehicle(p, v);
        if (current_condition_holds(p)) p->state = ST_NONE;
        return;
    }
    if (p->flags2 & THING_FLAG2_RUNNING) make_person_walk(p);
    if (is_aiming_kind(p->anim_kind)) start_person_anim(p, get_weapon_anim_kind(p, 0));
    // While effect_timer runs, the condition and think_timer stand still too.
    if (p->effect_timer != 0) return;
    p->flags |= THING_FLAG_LOST;  // wanderers pass through people
    set_step_from_facing(p);
    if (move_person(p) != 0 && !last_move.at_open_door) {
        turn_person(p, turned(p->facing, 1));
        // Keeps the new facing for a while: a draw of 6 is counted down at once below, and the
        // next choice comes seven turns later.
        p->think_timer = static_cast<int16_t>(6 + (game_random() & 3));
    }
    p->flags2 &= ~THING_FLAG2_AT_DOOR;
    if (!(p->flags & THING_FLAG_DESTROYED)) {
        if (current_condition_holds(p)) p->state = ST_NONE;
        advance_person_frame(p);
    }
    const int16_t before = p->think_timer;
    p->think_timer = static_cast<int16_t>(before - 1);
    // The test uses the value before the countdown, so a timer of 0 still waits one more turn.
    if (before >= 0) return;
    p->think_timer = static_cast<int16_t>((game_random() & 7) + p->think_period);
    choose_wander_direction(p);
}

void avoid_group_step(Thing* p) {
    if (p->effect_timer != 0) return;
    set_step_from_facing(p);
    if (move_person(p) != 0) turn_person(p, turned(p->facing, 1));
    if (p->flags & THING_FLAG_DESTROYED) return;
    advance_person_frame(p);
    if (p->think_timer >= 0) {
        --p->think_timer;
        return;
    }
    // Must be set before the call, because avoid_group_turn puts in a longer wait of its own when
    // the group is far off.
    p->think_timer = static_cast<int16_t>(((game_random() / 2) & 7) + p->think_period);
    avoid_group_turn(p);
}

void avoid_group_turn(Thing* p) {
    const Command* c = commands != nullptr && p->comcur > 0 && p->comcur < command_count
                           ? &commands[p->comcur]
                           : nullptr;
    const int16_t member = c != nullptr ? find_group_member(p, c->target, 0) : 0;
    // With nobody of the group found, the person is as far from it as can be.
    int32_t distance = kAvoidFar;
    int32_t away_x = 0, away_z = 0;
    if (is_thing_index(member)) {
        const Thing& m = *thing_at(member);
        // The vector points from the member to the person, so its angle is the way to flee.
        away_x = (p->x - m.x) >> 8;
        away_z = (p->z - m.z) >> 8;
        distance = quick_distance(away_x, away_z);
    }
    if (distance >= kAvoidFar) {
        // Far from the group the person strays an eighth on two turns out of four and keeps its
        // facing on the others, then waits 50 to 57.
        const uint32_t rhythm = (game_turn + static_cast<uint32_t>(p->index)) & 3;
        if (rhythm == 0) turn_person(p, turned(p->facing, -1));
        if (rhythm == 3) turn_person(p, turned(p->facing, 1));
        p->think_timer = static_cast<int16_t>(50 + (game_random() & 15) / 2);
        return;
    }
    const int32_t angle = compute_angle(away_x, -away_z);
    // Adding half an eighth rounds to the nearest facing: 200 gives 328 / 256 = 1, and 2000 gives
    // 8, which the mask wraps to 0.
    turn_person(p, static_cast<uint8_t>(((angle + 128) / 256) & 7));
    if (distance < kAvoidRun) make_person_run(p);
}

void wander_vehicle(Thing* p, Thing* v) {
    const bool idle = v->state == 0 || v->state == 33 || v->state == 59;
    if (!idle) {
        const int16_t before = p->think_timer;
        p->think_timer = static_cast<int16_t>(before - 1);
        // State 65 gets a new goal without waiting for the timer, as the idle states do.
        if (before >= 0 && v->state != kVehicleNewGoalState) return;
    }
    int32_t direction = game_random() & 0x7FF;
    const int32_t x = p->x >> 8, z = p->z >> 8;
    // Each retry turns a quarter, so four directions are tried in all and then repeat. If none
    // stays on the map, no order is given and think_timer is not renewed.
    for (int tries = 0; tries <= 10; ++tries, direction = (direction + 512) & 2047) {
        const int32_t gx = x + ((sine_of(direction) * int64_t{kVehicleWanderReach}) >> 16);
        const int32_t gz = z + ((cosine_of(direction) * int64_t{kVehicleWanderReach}) >> 16);
        if (gx < 0 || gx >= kMapUnitsSize || gz < 0 || gz >= kMapUnitsSize) continue;
        order_vehicle_to_point(v, gx, gz);
        p->think_timer = kVehicleWanderTurns;
        return;
    }
}
