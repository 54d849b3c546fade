// Small questions about a person that the fighting code asks everywhere.
#pragma once

#include "nav/route_store.h"
#include "shell/players.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"

// A player agent that takes its player's orders rather than running a script.
inline bool runs_own_commands(const Thing& p) {
    return is_player_agent(p) && !(p.flags2 & THING_FLAG2_RUN_COMMANDS);
}

inline bool carries_weapon(const Thing& p, int32_t weapon) {
    return (p.weapons & weapon_bit(weapon)) != 0;
}

inline bool is_destroyed(const Thing& t) {
    return (t.flags & THING_FLAG_DESTROYED) != 0;
}

inline bool is_dead_or_dying(const Thing& t) {
    return (t.flags & THING_FLAG_DESTROYED) || t.state == ST_DEAD || t.state == ST_DIEING;
}

inline bool is_alive(const Thing& t) {
    return !is_dead_or_dying(t);
}

// Dead and done dying: what a kill counts once the fall has ended.
inline bool has_finished_dying(const Thing& t) {
    return t.state == ST_DEAD;
}

// The player whose agent this is (agents keep player x 4 + slot in comcur).
inline int32_t player_of(const Thing& agent) {
    return comcur_player(agent.comcur);
}
inline Player& agent_player(const Thing& agent) {
    return players[player_of(agent)];
}

// The vehicle the person rides, or null.
inline Thing* ridden_vehicle(const Thing& p) {
    if (!(p.flags & THING_FLAG_IN_VEHICLE) || !is_thing_index(p.vehicle)) return nullptr;
    Thing* v = thing_at(p.vehicle);
    return v->type == THING_TYPE_VEHICLE ? v : nullptr;
}

// The person fires: its shield drops, and the vehicle it rides fires with it.
inline void pull_trigger(Thing* p) {
    p->flags &= ~(THING_FLAG_SHIELD_ON | THING_FLAG_SHIELD_RECHARGE);
    p->flags |= THING_FLAG_TRIGGER;
    if (Thing* v = ridden_vehicle(*p)) v->flags |= THING_FLAG_AT_VEHICLE;
}

// The way-points left on the person's route; 0 without a route.
inline int32_t waypoints_left(const Thing& p) {
    if (p.route <= 0 || p.route >= kRouteRecords) return 0;
    return routes[p.route].waypoint_count - p.waypoint;
}
