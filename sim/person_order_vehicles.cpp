// The vehicle orders: walking to a vehicle, getting in and getting out.
#include "nav/route_store.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "sim/passenger_exits.h"
#include "sim/passengers.h"
#include "sim/person_actions.h"
#include "sim/person_order_helpers.h"
#include "sim/person_orders.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_flyers.h"

namespace {

// Tests one direction only: the bit for `other` in the mask of `group`. Both numbers are checked
// first, as one indexes the array and the other sets the shift.
bool truce_between(int32_t group, int32_t other) {
    return is_group_number(group) && is_group_number(other) &&
           (groups[group].truce_groups & (1u << other)) != 0;
}

void wait_to_exit(Thing* p) {
    p->state = ST_WAIT_TO_EXIT_VEHICLE;
}

bool unloads_at_once(uint16_t state) {
    return state == ST_NONE || state == ST_V_PARKED || state == ST_V_UNPARKING ||
           state == ST_V_AT_STOP_NODE || state == ST_V_LEAVE_STOP_NODE;
}

// A vehicle standing still unloads at once. One already stopping or parking keeps its state while
// the person waits, and any other is told to stop first.
void exit_road_vehicle(Thing* p, Thing* v) {
    if (unloads_at_once(v->state)) {
        unload_passengers(p, v);
    } else if (v->state == ST_V_STOPPING || v->state == ST_V_PARKING) {
        wait_to_exit(p);
    } else {
        v->state = ST_V_STOP;
        wait_to_exit(p);
    }
}

}  // namespace

// Only the first passenger's group is compared. An empty vehicle takes anyone, and a truce
// declared by either side is enough.
int32_t can_board_vehicle(Thing* person, Thing* vehicle) {
    if (person->flags2 & THING_FLAG2_RUN_COMMANDS) return 1;
    Thing* first = person_at(first_passenger(*vehicle));
    if (first == nullptr) return 1;
    const int32_t b = first->effective_group, c = person->effective_group;
    return b == c || truce_between(b, c) || truce_between(c, b) ? 1 : 0;
}

void enter_vehicle(Thing* p, Thing* v) {
    if (v == nullptr ||
        (v->state != ST_NONE && v->state != ST_V_PARKED && v->state != ST_V_AT_STOP_NODE))
        return;
    if (p->flags & THING_FLAG_IN_VEHICLE) return;  // already riding: the chain stays whole
    p->flags |= THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN;
    p->flags &= ~THING_FLAG_AT_VEHICLE;
    // The person goes in at the head of the chain, and the old head must be saved before it is
    // replaced. If the head was 5 and person 9 enters, 9 points to 5 and the vehicle to 9.
    p->next_passenger = v->vehicle;
    v->vehicle = p->index;
    p->vehicle = v->index;
    p->state = ST_DRIVING_VEHICLE;
    // Unlinked before the vehicle's position is copied, while x and z still tell where the person
    // stood.
    if (!(p->flags2 & THING_FLAG2_OFF_MAPWHO)) unlink_thing_from_mapwho(p);
    p->x = v->x;
    p->y = v->y;
    p->z = v->z;
    // The vehicle takes the group of whoever entered last.
    v->effective_group = p->effective_group;
    if (p->flags2 & THING_FLAG2_RUNNING) make_person_walk(p);
}

void exit_vehicle(Thing* p) {
    Thing* v = (p->flags & THING_FLAG_IN_VEHICLE) ? vehicle_at(p->vehicle) : nullptr;
    if (v == nullptr) {
        // Nothing to leave: a person told to wait for it stops waiting.
        if (base_state(*p) == ST_WAIT_TO_EXIT_VEHICLE) p->state = ST_NONE;
        return;
    }
    if (v->state == ST_V_WRECKED || v->subtype == VEHICLE_TRAIN_CARRIAGE || is_destroyed(*v))
        return;
    if (v->subtype == VEHICLE_HOVER) {
        if (v->state == ST_V_PARKED) {
            unload_passengers(p, v);
            return;
        }
        // Its own position becomes its goal, so it has nowhere further to go when told to stop.
        v->goal_x = static_cast<int16_t>(v->x >> 8);
        v->goal_z = static_cast<int16_t>(v->z >> 8);
        exit_road_vehicle(p, v);
        return;
    }
    if (v->subtype == VEHICLE_FLYER) {
        if (v->state == ST_V_PARKED) {
            if (unload_passengers(p, v) != 0 && is_player_agent(*p)) p->state = ST_NONE;
            return;
        }
        wait_to_exit(p);
        // A flyer already landing is not asked again; the person just waits.
        if (v->state != ST_V_LANDING) land_flyer_for_exit(v);
        return;
    }
    exit_road_vehicle(p, v);
}

void order_use_vehicle(Thing* p, Thing* v) {
    if (p->flags & (THING_FLAG_ACTION | THING_FLAG_DESTROYED | THING_FLAG_STATIONARY)) return;
    if (v == nullptr || v == p) return;
    if (p->flags & THING_FLAG_IN_VEHICLE) {
        // Ordering a rider to use its own vehicle means getting out; an order for another vehicle
        // is ignored.
        if (p->vehicle == v->index) exit_vehicle(p);
        return;
    }
    if (v->subtype == VEHICLE_NODE_FOLLOWER && road_node(*v) != 0 && v->speed == 0) {
        enter_vehicle(p, v);
        p->state = ST_NONE;
        p->vehicle = v->index;
        return;
    }
    if (v->subtype == VEHICLE_TRAIN_CARRIAGE) {
        // No walk starts: the request is only flagged, and only for a person standing on a face.
        if (p->object_face != 0) p->flags3 |= kAskedToBoard;
        return;
    }
    p->state = ST_USE_VEHICLE;
    p->state_timer = -1;
    p->near_distance = 1;
    p->sub_state = 0;
    // The index is kept beside the goal, which records only where the vehicle was when the order
    // came.
    p->gotoTI = v->index;
    p->goal_x = static_cast<int16_t>(v->x >> 8);
    p->goal_z = static_cast<int16_t>(v->z >> 8);
    p->frame_timer = p->frame_period = 48;
    free_route(*p);
}

void order_run_to_vehicle(Thing* p, Thing* v, int32_t player) {
    if (p->flags & THING_FLAG_ACTION) return;
    // A failure left by an earlier order would otherwise stop the run below.
    p->flags2 &= ~(THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE);
    order_use_vehicle(p, v);
    if (p->flags2 & THING_FLAG2_ROUTE_FAILED) return;
    make_person_run(p);
    make_protectors_run(p, player);
}
