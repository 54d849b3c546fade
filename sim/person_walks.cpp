#include "sim/person_walks.h"

#include <algorithm>
#include <cstdlib>

#include "nav/route_requests.h"
#include "nav/route_store.h"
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
#include "sim/command_opcodes.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_commands.h"
#include "sim/person_frames.h"
#include "sim/person_moves.h"
#include "sim/person_stats.h"
#include "sim/person_voice.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"

#include "shell/square_root_angle.h"
#include "sim/person_animations.h"

namespace {

constexpr int32_t kGoalThreshold = 30, kApproachThreshold = 20;
constexpr int32_t kTargetMoved = 512;
constexpr int32_t kDeadTargetNear = 4194304;
constexpr int16_t kSteerSoonerWhenHit = 25;

bool has_waypoint(const Thing& p) {
    return p.route > 0 && p.route < kRouteRecords && routes[p.route].waypoint_count > 0;
}

void current_waypoint(const Thing& p, int32_t& x, int32_t& z) {
    const Route& r = routes[p.route];
    x = r.x[p.waypoint & 3];
    z = r.z[p.waypoint & 3];
}

bool at_last_waypoint(const Thing& p) {
    return p.waypoint + 1 >= routes[p.route].waypoint_count;
}

// The walks measure a way point by the larger offset and half the smaller.
int32_t waypoint_distance(const Thing& p) {
    int32_t wx, wz;
    current_waypoint(p, wx, wz);
    return quick_distance(wx - (p.x >> 8), wz - (p.z >> 8));
}

// The facing of the step vector; the frame keeps its place in the walking cycle.
void face_along_step(Thing* p) {
    const int32_t angle = compute_angle(p->vx, -p->vz);
    const auto facing = static_cast<uint8_t>(((angle + 128) % 2048) >> 8);
    if (facing == p->facing) return;
    const int32_t offset = p->frame - first_frame_facing(*p, p->facing);
    p->anim_base = static_cast<uint16_t>(person_anim_start(p->subtype, p->anim_kind) - 1);
    p->facing = facing;
    p->frame = static_cast<uint16_t>(first_frame_facing(*p, facing) + offset);
}

// How a walk differs: the goal walk and the walk of an approach.
struct WalkRules {
    int32_t threshold;
    bool passed_when_equal;
    bool to_thing;
};
constexpr WalkRules kGoalWalk = {kGoalThreshold, true, false};
constexpr WalkRules kThingWalk = {kApproachThreshold, false, true};

// The way point counts as reached inside the threshold, or once the person, walking,
// no longer comes nearer to it. A distance not yet measured is never passed.
void test_arrival(Thing* p, const WalkRules& rules) {
    if (!has_waypoint(*p)) return;
    const int32_t d = waypoint_distance(*p);
    const int32_t threshold =
        at_last_waypoint(*p) ? std::max(p->near_distance * 64, rules.threshold) : rules.threshold;
    const bool measured = p->lastdist != kNotMeasured;
    const bool passed =
        p->speed > 0 && measured && (rules.passed_when_equal ? d >= p->lastdist : d > p->lastdist);
    if (d < threshold || passed) p->state_timer = kWaypointReached;
    p->lastdist = static_cast<uint16_t>(std::min(d, 65535));
}

bool route_facing_locked(const Thing& p) {
    const bool sap = (p.flags & THING_FLAG_SAP) != 0;
    if ((p.flags & THING_FLAG_PLAYER_AGENT) && p.state == ST_PROTECT_PERSON)
        return p.PTARG != 0 || sap;
    if (p.flags & THING_FLAG_PERSUADED)
        return p.PTARG != 0 || (sap && (p.flags & THING_FLAG_TRIGGER));
    return false;
}

// A new aim at the current way point (the next one when it was reached).
void reaim(Thing* p, const WalkRules& rules) {
    p->flags &= ~THING_FLAG_STRAY;
    int32_t wx = p->goal_x, wz = p->goal_z;
    if (has_waypoint(*p)) current_waypoint(*p, wx, wz);
    if (p->state_timer == kWaypointReached) {
        p->lastdist = kNotMeasured;
        if (advance_route(*p)) {
            p->route = 0;
            p->state = ST_NONE;
        } else if (has_waypoint(*p)) {
            current_waypoint(*p, wx, wz);
        }
    }
    const int32_t dx = wx - (p->x >> 8), dz = wz - (p->z >> 8);
    const auto squared = static_cast<uint32_t>(int64_t{dx} * dx + int64_t{dz} * dz);
    const int32_t s = std::max<int32_t>(1, static_cast<int32_t>(compute_square_root(squared)));
    p->vx = dx * 256 / s;
    p->vz = dz * 256 / s;
    p->state_timer = static_cast<int16_t>(p->speed < 16 ? 10 : s / (p->speed >> 4));
    if (!(rules.to_thing && route_facing_locked(*p))) face_along_step(p);
}

// A blocked step turns the person aside for a few turns, and a second block sends it
// back the way it came.
void turn_when_blocked(Thing* p, const WalkRules& rules) {
    const bool odd_turn = (game_turn & 1) != 0;
    const bool at_vehicle = (p->flags & THING_FLAG_AT_VEHICLE) != 0;
    if (p->flags & THING_FLAG_STRAY) {
        if (!rules.to_thing && at_vehicle && odd_turn) {
            p->vx *= 2;
            p->vz *= 2;
            p->state_timer = 2;
        } else {
            p->vx = -p->vx;
            p->vz = -p->vz;
            p->state_timer = 3;
        }
        return;
    }
    if (last_move.slid || (p->flags2 & THING_FLAG2_OUT_OF_AREA)) return;
    p->flags |= THING_FLAG_STRAY;
    p->state_timer = 3;
    ++p->event_count;
    const int32_t vx = p->vx, vz = p->vz;
    if (!rules.to_thing && at_vehicle && odd_turn) {
        p->vx = -vx;
        p->vz = -vz;
        p->state_timer = 5;
    } else if (last_move.wall_on_negative_side) {
        p->vx = vz / 4;
        p->vz = -vx / 4;
    } else {
        p->vx = vz;
        p->vz = -vx;
    }
}

// The start of a walk's turn. A person turned aside by a bump measures its way point afresh:
// the step aside took it away from the point, which is no sign of having passed it.
void start_walk_turn(Thing* p) {
    if (p->flags & THING_FLAG_STRAY) p->lastdist = kNotMeasured;
    if (is_aiming_kind(p->anim_kind)) start_person_anim(p, get_weapon_anim_kind(p, 0));
}

void step_and_react(Thing* p, const WalkRules& rules) {
    p->state_timer = static_cast<int16_t>(p->state_timer - 1);
    if (move_person(p) != 0 && is_alive(*p)) turn_when_blocked(p, rules);
}

Thing* goto_target(const Thing& p) {
    return is_thing_index(p.gotoTI) ? thing_at(p.gotoTI) : nullptr;
}

bool same_walk_area(const Thing& a, const Thing& b) {
    if (!world_position_on_map(a.x, a.z) || !world_position_on_map(b.x, b.z)) return false;
    const uint8_t area = map_cell_at(a.x, a.z).walk_area;
    return area != 0 && area == map_cell_at(b.x, b.z).walk_area;
}

void set_goal_at(Thing* p, const Thing& t) {
    p->goal_x = static_cast<int16_t>(t.x >> 8);
    p->goal_z = static_cast<int16_t>(t.z >> 8);
}

int32_t squared_distance(const Thing& a, const Thing& b) {
    const int64_t dx = (b.x - a.x) >> 8, dz = (b.z - a.z) >> 8;
    return static_cast<int32_t>(std::min<int64_t>(dx * dx + dz * dz, INT32_MAX));
}

bool within_near_distance(const Thing& p, int32_t d2) {
    return d2 < p.near_distance * p.near_distance * 4096;
}

// A passenger steers its vehicle round the target; a flyer hit since the passenger last looked
// is steered again sooner.
void steer_vehicle(Thing* p, const Thing& t) {
    if (!is_thing_index(p->vehicle)) return;
    Thing* v = thing_at(p->vehicle);
    if (v->subtype == VEHICLE_FLYER && v->health != health_last_seen(*v)) {
        p->state_timer = static_cast<int16_t>(p->state_timer - kSteerSoonerWhenHit);
        set_health_last_seen(*v, v->health);
    }
    const int16_t before = p->state_timer;
    p->state_timer = static_cast<int16_t>(before - 1);
    if (before >= 0) return;
    p->state_timer =
        static_cast<int16_t>(v->subtype == VEHICLE_MECH ? 90 + (game_random() & 63) : 20);
    const int32_t r = game_random() & 0x7FF;
    order_vehicle_to_point(v, (t.x >> 8) + (cosine_of(r) >> 6), (t.z >> 8) + (sine_of(r) >> 6));
}

void stop_running(Thing* p) {
    start_person_anim(p, get_weapon_anim_kind(p, 0));
    p->frame_timer = p->frame_period = 48;
    p->flags2 &= ~THING_FLAG2_RUNNING;
    p->speed = get_person_speed(p);
}

bool runs_a_script(const Thing& p) {
    if (p.flags & THING_FLAG_PLAYER_AGENT) return (p.flags2 & THING_FLAG2_RUN_COMMANDS) != 0;
    return p.first_command != 0;
}

// A pause counts its turns down in the state timer that its command set, and ends on the last
// of them; one of kCommandTimeNever turns or more lasts until something else moves the person.
bool pause_over(Thing* p) {
    if (commands == nullptr || p->comcur == 0 || p->comcur >= command_count) return false;
    const Command& c = commands[p->comcur];
    if (c.opcode != COM_PAUSE || c.time >= kCommandTimeNever) return false;
    if (p->state_timer <= 1) return true;
    --p->state_timer;
    return false;
}

}  // namespace

void walk_to_goal(Thing* p) {
    start_walk_turn(p);
    test_arrival(p, kGoalWalk);
    if (p->state_timer < 0) {
        if (p->route == 0) route_to_point(*p, p->goal_x, p->goal_z);
        reaim(p, kGoalWalk);
    }
    step_and_react(p, kGoalWalk);
    advance_person_frame(p);
}

void walk_route_to_thing(Thing* p) {
    Thing* t = goto_target(*p);
    const bool direct = (p->flags2 & THING_FLAG2_DIRECT) != 0;
    start_walk_turn(p);
    if (direct) {
        p->lastdist = kNotMeasured;
    } else {
        test_arrival(p, kThingWalk);
        // Walkers of one walk area need no planned route.
        if (((game_turn + static_cast<uint32_t>(p->index)) & 7) == 0 && t != nullptr &&
            same_walk_area(*p, *t)) {
            p->state_timer = -1;
            free_route(*p);
        }
    }
    if (p->state_timer < 0) {
        if (p->route == 0) {
            if (t == nullptr) {
                route_to_point(*p, p->goal_x, p->goal_z);
            } else if (direct || (t->flags & THING_FLAG_CARRIED)) {
                // A carried target (on a lift) makes for where its carrier takes it.
                route_to_point(*p, t->goal_x, t->goal_z);
            } else {
                route_to_thing(*p, *t);
            }
            if (p->route == 0) return;
        }
        reaim(p, kThingWalk);
    }
    step_and_react(p, kThingWalk);
    if (is_alive(*p)) advance_person_frame(p);
}

int32_t approach_thing(Thing* p) {
    Thing* t = goto_target(*p);
    // A target that is no Thing (a damaged script) ends the approach.
    if (t == nullptr) {
        p->state = ST_NONE;
        free_route(*p);
        return kOutOfReach;
    }
    int32_t d2 = squared_distance(*p, *t);
    if (t->flags & THING_FLAG_CARRIED) {
        d2 = kOutOfReach;
        p->flags |= THING_FLAG_LOST;
    }
    if ((p->flags & THING_FLAG_PERSUADED) && (p->object_face != 0) != (t->object_face != 0))
        d2 = kOutOfReach;
    if (p->flags2 & THING_FLAG2_NO_ROUTE) return d2;
    if (!is_alive(*t) && d2 < kDeadTargetNear) {
        p->state = ST_NONE;
        free_route(*p);
        return d2;
    }
    if (within_near_distance(*p, d2)) {
        if (!(p->flags2 & THING_FLAG2_NO_SHOVE)) {
            set_goal_at(p, *t);
            free_route(*p);
            p->state_timer = -1;
        }
        if (!is_aiming_kind(p->anim_kind)) {
            const uint8_t aiming = get_weapon_anim_kind(p, 1);
            if (aiming != p->anim_kind) start_person_anim(p, aiming);
        }
        return d2;
    }
    if (is_aiming_kind(p->anim_kind)) start_person_anim(p, get_weapon_anim_kind(p, 0));
    p->speed = get_person_speed(p);
    if (p->flags & THING_FLAG_IN_VEHICLE) {
        steer_vehicle(p, *t);
        return d2;
    }
    const uint16_t state = p->state;
    if (p->sub_state == 0) {
        p->sub_state = 1;
        set_goal_at(p, *t);
    }
    walk_route_to_thing(p);
    if (p->state == ST_NONE) {
        const bool near = within_near_distance(*p, squared_distance(*p, *t));
        if (!near || (p->flags & THING_FLAG_PLAYER_AGENT)) {
            p->sub_state = 0;
            p->state = state;
        }
    } else if (p->state_timer == 1 &&
               quick_distance((t->x >> 8) - p->goal_x, (t->z >> 8) - p->goal_z) > kTargetMoved) {
        set_goal_at(p, *t);
        free_route(*p);
        p->state_timer = -1;
    }
    return d2;
}

void walk_steered(Thing* p) {
    face_along_step(p);
    if (p->flags & THING_FLAG_IN_VEHICLE) return;
    move_person(p);
    if (is_alive(*p)) advance_person_frame(p);
    if (p->flags & THING_FLAG_PLAYER_AGENT) {
        p->state = ST_WAIT;
        return;
    }
    if (commands != nullptr && p->comcur > 0 && p->comcur < command_count)
        p->comcur = commands[p->comcur].next;
    process_person_commands(p);
}

void wait_person(Thing* p) {
    if (p->flags2 & THING_FLAG2_RUNNING) stop_running(p);
    if (p->current_weapon == 0 && p->anim_kind != kWaitingPose) start_person_anim(p, kWaitingPose);
    p->flags &= ~THING_FLAG_ACTION;
    if ((p->flags & THING_FLAG_FIRING) || p->weapon_timer != 0) {
        if (is_aiming_kind(p->anim_kind)) advance_person_frame(p);
    } else if (((game_turn + 32u * static_cast<uint32_t>(p->index)) & 127) == 0) {
        person_chatter(p, 0);
    }
    if (runs_a_script(*p) && (check_command_condition(p->comcur, p) || pause_over(p)))
        p->state = ST_NONE;
    if (p->state & kStateModifier) advance_person_frame(p);
}

void return_to_post(Thing* p) {
    p->flags &= ~THING_FLAG_RETURN_TO_POST;
    free_route(*p);
    if (p->flags & THING_FLAG_PLAYER_AGENT) return;
    p->state = ST_GOTO_POINT;
    // The post is kept in vy: x in its high half, z in its low half.
    p->goal_x = static_cast<int16_t>(static_cast<uint32_t>(p->vy) >> 16);
    p->goal_z = static_cast<int16_t>(p->vy & 0xFFFF);
    p->state_timer = -1;
    p->sub_state = 0;
    p->near_distance = 1;
    p->frame_timer = p->frame_period = 48;
    p->flags |= THING_FLAG_RESTART_COMMAND;
}
