/*
 * Carries out walking, running and firing orders by writing a person's state, goal, route and
 * flags, or by passing the goal to the vehicle it rides. A running order raises the running flag,
 * calls its walking counterpart, then checks for a failed route before it makes the person and its
 * protectors run. Firing at a thing turns into firing at its map point when the weapon is a placed
 * one or the thing is out of range. Thing positions are in 256ths of a map unit, so they are
 * shifted down by 8 to meet the goals.
 */
#include "sim/person_orders.h"

#include <cstdlib>

#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "shell/square_root_angle.h"
#include "shell/thing_checks.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/person_frames.h"
#include "sim/person_order_helpers.h"
#include "sim/person_reactions.h"
#include "sim/person_stats.h"
#include "sim/station_stop_points.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"
#include "sim/walk_faces.h"
#include "sim/weapon_table.h"
#include "sim/world_indices.h"

namespace {

constexpr uint32_t kNoWalk = THING_FLAG_BURNING | THING_FLAG_DESTROYED | THING_FLAG_ACTION;
constexpr uint32_t kRouteBits = THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE;
constexpr uint32_t kWalkToPoint = 0x00000004;  // flags2: a wire is laid on the walk
constexpr uint8_t kRunAnim = 19;

bool in_vehicle(const Thing& p) {
    return (p.flags & THING_FLAG_IN_VEHICLE) != 0;
}

bool busy_with_item_or_dying(const Thing& p) {
    const uint16_t s = base_state(p);
    return s == ST_PICKUP_ITEM || s == ST_DROP_ITEM || s == ST_DIEING || s == ST_DEAD;
}

// The goal is kept on the rider only if its vehicle accepts the order. A missing vehicle or a
// refusal raises the route-failed flag, which run_after reads.
void order_vehicle(Thing* p, int32_t x, int32_t z) {
    Thing* v = ridden_vehicle(*p);
    if (v != nullptr && order_vehicle_to_point(v, x, z)) {
        p->goal_x = static_cast<int16_t>(x);
        p->goal_z = static_cast<int16_t>(z);
    } else {
        p->flags2 |= THING_FLAG2_ROUTE_FAILED;
    }
}

// A rider sends its vehicle to a point on a face; onto a station it stops at the station's end
// nearer to it. Face 0 sends it nowhere.
void order_vehicle_to_face(Thing* p, int32_t x, int32_t z, int32_t face) {
    if (face == 0) return;
    if (Thing* v = ridden_vehicle(*p)) {
        train_stop_point(face, *v, x, z);
        v->flags &= ~kVehicleHeld;
    }
    order_vehicle(p, x, z);
}

// States that give way to a new walk. The go-to orders handle ST_DRIVING_VEHICLE separately and
// leave a person in another state where it is.
bool may_take_walk_order(uint16_t state) {
    return state == ST_NONE || state == ST_GOTO_POINT || state == ST_WAIT ||
           state == ST_GOTO_PERSON || state == ST_GET_ITEM || state == ST_USE_VEHICLE;
}

void start_walk(Thing* p, int32_t x, int32_t z) {
    p->state = ST_GOTO_POINT;
    p->state_timer = -1;
    p->frame_timer = p->frame_period = 48;
    p->sub_state = 0;
    p->goal_x = static_cast<int16_t>(x);
    p->goal_z = static_cast<int16_t>(z);
    p->near_distance = 1;
    // The old route goes here, so callers must ask for the new one after start_walk, or it would
    // be freed as well.
    free_route(*p);
}

void run_after(Thing* p, int32_t player) {
    // A failed route leaves the protectors at their own pace, as their leader is not going
    // anywhere new.
    if (p->flags2 & THING_FLAG2_ROUTE_FAILED) return;
    make_person_run(p);
    make_protectors_run(p, player);
}

// The aim height of a point given on a face (y names the face), in map units.
int32_t face_aim_height(int32_t x, int32_t z, int32_t face) {
    // A negative face is a quad, looked up by its positive number. Heights come back in 256ths:
    // 2560 gives 10, and the aim point lies 20 above that, at 30.
    const int32_t h = face < 0 ? height_on_face4(x * 256, z * 256, -face)
                               : height_on_face(x * 256, z * 256, face);
    return (h >> 8) + 20;
}

void set_trigger(Thing* p) {
    p->flags |= THING_FLAG_TRIGGER;
    if (Thing* v = ridden_vehicle(*p)) v->flags |= THING_FLAG_AT_VEHICLE;
}

}  // namespace

Thing* player_agent(int32_t player, int32_t slot) {
    // Gives nullptr for a player or slot out of range and for a slot that holds no person, so
    // loops over the slots must test each result.
    if (player < 0 || player >= kMaxPlayers || slot < 0 || slot >= kAgentSlots) return nullptr;
    return person_at(players[player].agents[slot]);
}

Thing* person_at(int32_t index) {
    Thing* t = checked_thing(index);
    return t != nullptr && is_person(*t) ? t : nullptr;
}

Thing* vehicle_at(int32_t index) {
    Thing* t = checked_thing(index);
    return t != nullptr && t->type == THING_TYPE_VEHICLE ? t : nullptr;
}

void face_point(Thing* p, int32_t x, int32_t z) {
    // A full turn is 2048, split into eight facings of 256. Adding 128 rounds to the nearest: 300
    // becomes 428 and facing 1, while 1950 becomes 2078, wraps to 30 and gives facing 0.
    const int32_t angle = compute_angle(x - (p->x >> 8), -(z - (p->z >> 8)));
    turn_person(p, static_cast<uint8_t>(((angle + 128) % 2048) >> 8));
}

void switch_anim_kind(Thing* p, uint8_t kind) {
    p->anim_kind = kind;
    const uint16_t first = person_anim_start(p->subtype, kind);
    p->anim_base = static_cast<uint16_t>(first - 1);
    // The animation restarts at its first frame for the present facing; a caller that wants to
    // keep its place must save the offset beforehand, as move_frame_to_kind does.
    p->frame = first_frame_facing(*p, p->facing);
}

void set_walking_anim(Thing* p) {
    // The kind is switched only when it differs, so repeated orders do not restart a running
    // animation. A person who stops running goes back to the kind for its weapon.
    if (p->flags2 & THING_FLAG2_RUNNING) {
        if (p->anim_kind != kRunAnim) switch_anim_kind(p, kRunAnim);
    } else if (p->anim_kind == kRunAnim) {
        switch_anim_kind(p, get_weapon_anim_kind(p, 0));
    }
}

void cancel_protectors_routes(Thing* person) {
    if (!is_player_agent(*person)) return;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(comcur_player(person->comcur), k);
        // Guards are found by scanning the player's agent slots for those in the protect state
        // whose gotoTI is this person.
        if (a == nullptr || a == person || base_state(*a) != ST_PROTECT_PERSON ||
            a->gotoTI != person->index)
            continue;
        free_route(*a);
        a->state_timer = -1;
    }
}

void make_protectors_run(Thing* person, int32_t player) {
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a == nullptr || a == person || is_destroyed(*a) || a->state == ST_DEAD ||
            base_state(*a) != ST_PROTECT_PERSON || a->gotoTI != person->index)
            continue;
        // Only a guard with enough reserve runs: with a reserve_max of 1024 the bar is 256 + 64 =
        // 320, so 320 stays behind and 321 runs.
        if (a->reserve <= a->reserve_max / 4 + 64) continue;
        // Both targets and the trigger are dropped so the guard breaks off its fight. The
        // ignore-enemies flag set below makes react_to_attacker return early, so a new attacker
        // does not draw it back in.
        a->TARG2 = 0;
        a->PTARG = 0;
        a->flags &= ~THING_FLAG_TRIGGER;
        make_person_run(a);
        a->flags2 |= THING_FLAG2_IGNORE_ENEMIES;
    }
}

void order_go_to_point(Thing* p, int32_t x, int32_t, int32_t z) {
    if ((p->flags & (kNoWalk | THING_FLAG_STATIONARY)) || p->state == ST_DEAD) return;
    // Old route failures are wiped first, so that run_after judges this order and not an earlier
    // one.
    p->flags2 &= ~kRouteBits;
    if (in_vehicle(*p)) {
        order_vehicle(p, x, z);
        return;
    }
    if (p->flags & THING_FLAG_SQUAD_MEMBER) cancel_protectors_routes(p);
    // Zero means the goal is on the ground; order_go_to_face_point stores the face here instead.
    if (is_player_agent(*p)) agent_player(*p).face_goal = 0;
    const uint16_t state = base_state(*p);
    if (may_take_walk_order(state)) {
        start_walk(p, x, z);
        p->TARG2 = 0;
        route_to_point(*p, x, z);
    } else if (state == ST_DRIVING_VEHICLE) {
        order_vehicle(p, x, z);
        return;
    } else {
        return;
    }
    // Reached only when a walk has begun; the vehicle and refused cases have returned by now.
    set_walking_anim(p);
}

void order_go_to_face_point(Thing* p, int32_t x, int32_t z, int32_t face) {
    if (p->flags & (kNoWalk | THING_FLAG_STATIONARY)) return;
    p->flags2 &= ~kRouteBits;
    if (in_vehicle(*p)) {
        order_vehicle_to_face(p, x, z, face);
        return;
    }
    if (p->flags & THING_FLAG_SQUAD_MEMBER) cancel_protectors_routes(p);
    if (is_player_agent(*p)) agent_player(*p).face_goal = static_cast<int16_t>(face);
    const uint16_t state = base_state(*p);
    if (may_take_walk_order(state)) {
        start_walk(p, x, z);
        // The route is asked for after start_walk has freed the old one, and leads to the face,
        // not just to the ground point at x and z.
        route_to_face_point(*p, route_face(face), x, z);
    } else if (state == ST_DRIVING_VEHICLE) {
        order_vehicle_to_face(p, x, z, face);
        return;
    } else {
        return;
    }
    set_walking_anim(p);
}

void order_run_to_point(Thing* p, int32_t x, int32_t y, int32_t z, int32_t player) {
    if (p->flags & kNoWalk) return;
    p->flags2 &= ~kRouteBits;
    // The flag must be up before the walking order, because set_walking_anim reads it there to
    // choose the running animation.
    p->flags2 |= THING_FLAG2_RUNNING;
    order_go_to_point(p, x, y, z);
    run_after(p, player);
}

void order_run_to_face_point(Thing* p, int32_t x, int32_t z, int32_t face, int32_t player) {
    if (p->flags & kNoWalk) return;
    p->flags2 |= THING_FLAG2_RUNNING;
    order_go_to_face_point(p, x, z, face);
    run_after(p, player);
}

void order_walk_direction(Thing* p, int32_t dx, int32_t, int32_t dz) {
    if (p->flags & kNoWalk) return;
    p->flags2 &= ~kRouteBits;
    if (p->flags2 & THING_FLAG2_HIT_ANIM) return;
    // A stationary person cannot walk but still turns to the ordered direction, with the same
    // rounding as face_point.
    if (p->flags & THING_FLAG_STATIONARY) {
        const int32_t angle = compute_angle(dx, -dz);
        turn_person(p, static_cast<uint8_t>(((angle + 128) % 2048) >> 8));
        return;
    }
    if (in_vehicle(*p)) return;
    if (is_player_agent(*p)) agent_player(*p).face_goal = 0;
    const uint16_t state = base_state(*p);
    if (state != ST_GOTO_POINT && state != ST_GOTO_POINT_REL && state != ST_WAIT) return;
    p->frame_period = 48;
    // The modifier bits of the state are kept, unlike in start_walk, which overwrites the whole
    // state.
    p->state = static_cast<uint16_t>(ST_GOTO_POINT_REL | (p->state & kStateModifier));
    // The direction itself is kept in vx and vz, so this walk has no goal point and any route left
    // from an earlier order is freed.
    p->vx = dx;
    p->vz = dz;
    free_route(*p);
    set_walking_anim(p);
}

void order_run_direction(Thing* p, int32_t dx, int32_t dy, int32_t dz, int32_t player) {
    if (p->flags & kNoWalk) return;
    p->flags2 &= ~kRouteBits;
    p->flags2 |= THING_FLAG2_RUNNING;
    order_walk_direction(p, dx, dy, dz);
    run_after(p, player);
}

int32_t flag_firing(Thing* p) {
    set_trigger(p);
    return 1;
}

// fire_at_thing sends these weapons to the target's map point instead of locking on to the target.
int32_t is_placed_weapon(Thing* p) {
    switch (p->current_weapon) {
        case 12:
        case 13:
        case 18:
        case 27:
        case 28:
        case 29:
            return 1;
        default:
            return 0;
    }
}

int32_t is_non_burst_weapon(int32_t weapon) {
    switch (weapon) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 15:
        case 17:
        case 20:
            return 0;
        default:
            return 1;
    }
}

void fire_at_point(Thing* p, int32_t x, int32_t y, int32_t z, int32_t flags) {
    const int32_t face = y;
    // With kFireOnFace, y is a face number, so it must be turned into a height before it is used
    // in any distance or aim.
    const int32_t height = (flags & kFireOnFace) ? face_aim_height(x, z, face) : y;
    set_trigger(p);
    if (p->flags & (THING_FLAG_BURNING | THING_FLAG_DESTROYED | THING_FLAG_STATIONARY)) return;
    if (busy_with_item_or_dying(*p)) return;
    face_point(p, x, z);
    // No PTARG together with SAP marks a shot at a point; a shot at a thing in range clears SAP
    // and names a PTARG.
    p->PTARG = 0;
    p->flags |= THING_FLAG_TRIGGER | THING_FLAG_SAP;
    if (is_player_agent(*p)) {
        Player& owner = agent_player(*p);
        // This keeps the point as ordered, while agent_aim_x, y and z below keep the point after
        // it is cut to range.
        owner.fire_point[0] = static_cast<uint16_t>(x);
        owner.fire_point[1] = static_cast<uint16_t>(height);
        owner.fire_point[2] = static_cast<uint16_t>(z);
    }
    int32_t dx = x - (p->x >> 8), dy = height - (p->y >> 8), dz = z - (p->z >> 8);
    const int32_t range = get_weapon_range(p);
    int32_t d = octagonal_distance(std::abs(dx), std::abs(dz));
    if (range < d) {
        if (d == 0) d = 1;
        // A point beyond range is pulled in along the same line, with height scaled too but not
        // counted in d. At range 200 and d 300, dx 240 becomes 160 and dy 30 becomes 20. The
        // 64-bit product keeps the multiplication from overflowing.
        dx = static_cast<int32_t>(int64_t{dx} * range / d);
        dy = static_cast<int32_t>(int64_t{dy} * range / d);
        dz = static_cast<int32_t>(int64_t{dz} * range / d);
        x = (p->x >> 8) + dx;
        z = (p->z >> 8) + dz;
        y = (p->y >> 8) + dy;
    } else {
        y = height;
    }
    // The alert goes out round the shortened point, where the shot is aimed, not round the point
    // ordered.
    if (!(p->flags2 & THING_FLAG2_OFF_MAPWHO)) alert_people_at(x, y, z, p);
    if (is_player_agent(*p)) {
        Player& owner = agent_player(*p);
        const int32_t slot = comcur_slot(p->comcur);
        owner.agent_aim_x[slot] = static_cast<uint16_t>(x);
        owner.agent_aim_y[slot] = static_cast<uint16_t>(y);
        owner.agent_aim_z[slot] = static_cast<uint16_t>(z);
    } else {
        // People who are not player agents have no slot in a player's record, so vx, vy and vz
        // hold their aim point, and their current activity ends.
        p->vx = x;
        p->vy = y;
        p->vz = z;
        p->state = ST_NONE;
    }
    // These two weapons are carried to the point, so start_walk replaces the state set above. The
    // walk heads for the shortened x and z.
    if (p->current_weapon == 18 || p->current_weapon == 29) {
        start_walk(p, x, z);
        p->flags2 |= kWalkToPoint;
        if (flags & kFireOnFace) {
            route_to_face_point(*p, route_face(face), x, z);
        } else {
            route_to_point(*p, x, z);
        }
        if (is_player_agent(*p))
            agent_player(*p).face_goal = static_cast<int16_t>((flags & kFireOnFace) ? face : 0);
    }
    if (flags & kFireRun) make_person_run(p);
}

void fire_at_thing(Thing* p, int32_t target) {
    if (p->flags & (THING_FLAG_BURNING | THING_FLAG_DESTROYED)) return;
    if (busy_with_item_or_dying(*p)) return;
    Thing* t = checked_thing(target);
    if (t == nullptr || t->type == THING_TYPE_NONE) return;
    if (is_placed_weapon(p)) {
        fire_at_point(p, t->x >> 8, t->y >> 8, t->z >> 8, 0);
        return;
    }
    set_trigger(p);
    // A rider aiming at its own vehicle only raises the trigger; PTARG is left as it was.
    if (in_vehicle(*p) && p->vehicle == target) {
        p->flags &= ~THING_FLAG_SAP;
        return;
    }
    const int64_t dx = (t->x - p->x) >> 8, dz = (t->z - p->z) >> 8;
    const int64_t range = get_weapon_range(p);
    // Squares are compared in 64 bits, on the ground plane only. At range 500, offsets of 300 and
    // 400 are just in reach, and anything farther becomes a shot at the point.
    if (range * range < dx * dx + dz * dz) {
        fire_at_point(p, t->x >> 8, t->y >> 8, t->z >> 8, 0);
        return;
    }
    p->flags &= ~THING_FLAG_SAP;
    p->flags |= THING_FLAG_TRIGGER;
    p->PTARG = static_cast<uint32_t>(target);
    const uint8_t w = p->current_weapon;
    // With these weapons a target that is already destroyed is still locked on to.
    if (is_destroyed(*t) && (w == 3 || w == 4 || w == 17 || w == 20))
        p->flags2 |= THING_FLAG2_TARGET_LOCKED;
    if (is_player_agent(*p)) {
        p->state_timer = -1;
    } else {
        p->state = ST_NONE;
    }
    face_point(p, t->x >> 8, t->z >> 8);
}

void order_go_to_person(Thing* p, Thing* target) {
    if (p->flags & (THING_FLAG_DESTROYED | THING_FLAG_STATIONARY)) return;
    if (target == nullptr) return;
    p->state = ST_GOTO_PERSON;
    p->state_timer = -1;
    // Only the target's index is stored; no route is requested here. The person aims to come
    // within 4, where a walk to a point uses 1.
    p->gotoTI = target->index;
    p->near_distance = 4;
    p->think_timer = p->think_period = 50;
    p->sub_state = 0;
    p->frame_timer = p->frame_period = 48;
}
