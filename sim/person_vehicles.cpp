/*
 * Takes people into vehicles, along on rides and off ferries, one turn at a time. Boarding and
 * train catching first let walk_to_goal move the person, then test whether the right vehicle or
 * platform was reached. While riding, the person's script waits on the vehicle's state and resumes
 * through process_person_commands. The person's `vehicle` field names what it boards or rides, and
 * the current command supplies the platform or landing point.
 */
#include "sim/person_vehicles.h"

#include <initializer_list>

#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "shell/colour_tables.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/passenger_exits.h"
#include "sim/person_commands.h"
#include "sim/person_orders.h"
#include "sim/person_walks.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"

namespace {

// Bounds the walk over condition entries; if 64 in a row are skipped, the script counts as ended,
// which also covers conditions linked in a loop.
constexpr int32_t kMostSkipped = 64;

Thing* vehicle_ridden(const Thing& p) {
    // The flag and the index are both tested, and then the type, because an index in range may
    // name a thing that is no vehicle.
    if (!(p.flags & THING_FLAG_IN_VEHICLE) || !is_thing_index(p.vehicle)) return nullptr;
    Thing* v = thing_at(p.vehicle);
    return v->type == THING_TYPE_VEHICLE ? v : nullptr;
}

const Command* command_at(uint32_t index) {
    return commands != nullptr && index != 0 && index < command_count ? &commands[index] : nullptr;
}

// The Command after the person's current one, condition entries skipped; 0 at the end.
uint16_t next_command(const Thing& p) {
    const Command* c = command_at(p.comcur);
    if (c == nullptr) return 0;
    uint16_t next = c->next;
    for (int32_t n = 0; n < kMostSkipped; ++n) {
        // The index is looked up again at each step, so a link out of range gives 0 and not a wild
        // entry.
        const Command* k = command_at(next);
        if (k == nullptr || !(k->flags & kCommandCondition)) return k == nullptr ? 0 : next;
        next = k->next;
    }
    return 0;
}

// The script goes on to another point: the vehicle is sent on without parking.
bool drives_on(const Thing& p, uint16_t next) {
    // A player's agent is excluded, so its ride ends only in the states tested for a vehicle that
    // does not drive on. For others a loop command counts too, if it leads back to a go-to-point.
    if (p.flags & THING_FLAG_PLAYER_AGENT) return false;
    const Command* c = command_at(next);
    if (c == nullptr) return false;
    if (c->opcode == COM_GO_TO_POINT) return true;
    if (c->opcode != COM_LOOP) return false;
    const Command* target = command_at(static_cast<uint16_t>(c->target));
    return target != nullptr && target->opcode == COM_GO_TO_POINT;
}

void go_on_with_script(Thing& p, uint16_t next) {
    // `comcur` must be set first, as the command to process is found through it.
    p.comcur = next;
    process_person_commands(&p);
}

bool one_of(uint16_t state, std::initializer_list<uint16_t> states) {
    for (uint16_t s : states) {
        if (s == state) return true;
    }
    return false;
}

}  // namespace

void use_vehicle_turn(Thing* person) {
    Thing& p = *person;
    if (p.flags & THING_FLAG_IN_VEHICLE) {
        p.state = ST_NONE;
        return;
    }
    walk_to_goal(&p);
    // The vehicle reached must be the one aimed at; having come up to another does not count.
    if (!(p.flags & THING_FLAG_AT_VEHICLE) || p.vehicle != p.gotoTI || !is_thing_index(p.gotoTI))
        return;
    Thing* v = thing_at(p.gotoTI);
    // If boarding is refused, the state stays as walk_to_goal left it and the person remains
    // outside.
    if (v->type != THING_TYPE_VEHICLE || can_board_vehicle(&p, v) == 0) return;
    enter_vehicle(&p, v);
    p.state = ST_NONE;
}

void ride_vehicle_turn(Thing* person) {
    Thing& p = *person;
    const Thing* v = vehicle_ridden(p);
    if (v == nullptr) {
        p.state = ST_NONE;
        return;
    }
    // Outside a script there is no next command to start, so the person simply becomes idle once
    // the vehicle has come to rest.
    if (command_at(p.comcur) == nullptr) {
        // Not riding along a script: the ride ends when the vehicle stands.
        if (one_of(v->state, {ST_NONE, ST_V_PARKED, ST_V_AT_STOP_NODE, ST_V_HOVER}))
            p.state = ST_NONE;
        return;
    }
    const uint16_t next = next_command(p);
    if (drives_on(p, next)) {
        // Stopping and landing are enough here, so the next leg can begin before the vehicle
        // stands; the other branch waits for parked or a stop node.
        if (one_of(v->state, {ST_NONE, ST_V_STOPPING, ST_V_LANDING, ST_V_STOP, ST_V_HOVER}))
            go_on_with_script(p, next);
    } else if (one_of(v->state, {ST_NONE, ST_V_PARKED, ST_V_AT_STOP_NODE, ST_V_HOVER})) {
        go_on_with_script(p, next);
    }
}

void catch_train_turn(Thing* person) {
    Thing& p = *person;
    walk_to_goal(&p);
    // walk_to_goal leaves ST_NONE when the walk is over, which does not yet mean that the right
    // platform was reached.
    if (p.state != ST_NONE) return;
    const Command* c = command_at(p.comcur);
    const int16_t face = c != nullptr ? c->target : 0;
    // The Command names the platform quad the way route requests do; a person standing on a
    // quad has it negated.
    if (face != 0 && p.object_face == -face) {
        p.state = ST_WAIT_TRAIN;
        p.sub_state = 0;
        return;
    }
    // The walk ended elsewhere: the old route is freed before a new one is requested, and the
    // state is set back from ST_NONE so that the next turn tries again.
    p.state_timer = -1;
    free_route(p);
    route_to_face(p, face);
    p.near_distance = 0;
    p.state = ST_CATCH_TRAIN;
}

void exit_ferry_turn(Thing* person) {
    Thing& p = *person;
    const Command* c = command_at(p.comcur);
    Thing* ferry = vehicle_ridden(p);
    if (c == nullptr || ferry == nullptr) {
        p.state = ST_NONE;
        return;
    }
    sim_hooks.draw_world_line(p.x >> 8, p.y >> 8, p.z >> 8, c->x, c->y, c->z, colour_red);
    sim_hooks.draw_world_line(ferry->x >> 8, ferry->y >> 8, ferry->z >> 8, c->x, c->y, c->z,
                              colour_blue);
    // Nobody steps off until the ferry has a landing word and stands still.
    if (landing_word(*ferry) == 0 || ferry->speed != 0) return;
    // Measured from the person, in map units. The radius counts steps of 64, so 2 means closer
    // than 128 units, with the edge itself outside.
    const int64_t dx = (p.x >> 8) - c->x, dz = (p.z >> 8) - c->z;
    if (dx * dx + dz * dz >= int64_t{c->radius} * c->radius * 4096) return;
    // The ferry counts as parked while its passengers step off.
    const uint16_t state = ferry->state;
    ferry->state = ST_V_PARKED;
    // The ferry's `vehicle` field heads the chain of passengers, and unloading one should bring up
    // the next. If the head has not changed, the loop ends, since it would only retry the same
    // passenger.
    for (int32_t n = 0; n < kMaxExitChain && is_thing_index(ferry->vehicle); ++n) {
        const int16_t first = ferry->vehicle;
        unload_passengers(thing_at(first), ferry);
        if (ferry->vehicle == first) break;
    }
    ferry->state = state;
    // The position changes between unlinking and linking, so the map's lists do not hold the
    // person at a place it has left. Multiplying by 256 turns the command's map units into the
    // finer units of things.
    unlink_thing_from_mapwho(&p);
    p.x = c->x * 256;
    p.z = c->z * 256;
    p.y = ground_height_at(c->x, c->z);
    link_thing_to_mapwho(p.index);
    p.state = ST_NONE;
    p.flags |= THING_FLAG_LOST;
}
