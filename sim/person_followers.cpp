// Guards, supporters and persuaded followers: people who move with a leader and share its
// fights.
#include "sim/person_followers.h"

#include <cstdlib>

#include "nav/route_store.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/square_root_angle.h"
#include "sim/anim_frames.h"
#include "sim/distances.h"
#include "sim/group_relations.h"
#include "sim/group_relations_sets.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/person_items.h"
#include "sim/person_orders.h"
#include "sim/person_states.h"
#include "sim/person_walks.h"
#include "sim/persuasion.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_table.h"

namespace {

// This is 1280 squared, and it is added to the squared range, not to the range: a weapon reaching
// 1280 gives a limit of 3276800, or about 1810 units.
constexpr int64_t kSharedSightMargin = 1638400;
constexpr uint8_t kGuardNear = 8;
constexpr uint8_t kFetchDone = 3;
constexpr uint8_t kUnarmed = 0;

bool holds_trigger(const Thing& t) {
    return (t.flags & (THING_FLAG_FIRING | THING_FLAG_TRIGGER)) != 0;
}

bool in_vehicle(const Thing& t) {
    return (t.flags & THING_FLAG_IN_VEHICLE) != 0;
}

bool is_running(const Thing& t) {
    return (t.flags2 & THING_FLAG2_RUNNING) != 0;
}

// Squares are worked out in 64 bits and capped here, because the sight check takes a 32-bit limit:
// a range of 50000 squares to 2500000000, which would not fit.
int32_t squared_limit(int64_t squared) {
    return static_cast<int32_t>(squared > 0x7FFFFFFF ? 0x7FFFFFFF : squared);
}

// Keeps the place within the animation across a change of kind. The offset must be taken before
// the new animation starts: frame 203 of a run beginning at 200 gives 3, which is then added to
// the new starting frame.
void change_anim_kind(Thing* p, uint8_t kind) {
    const int32_t offset = p->frame - first_frame_facing(*p, p->facing);
    start_person_anim(p, kind);
    p->frame = static_cast<uint16_t>(p->frame + offset);
}

void follow_mood(Thing* p, const Thing& l) {
    if (p->mood == l.mood) return;
    p->mood = l.mood;
    p->speed = get_person_speed(p);
}

// The person's leader touches the vehicle it waits by: the person boards it.
bool board_if_touching(Thing* p, const Thing& l) {
    // Being at a vehicle is not enough: it must be the one the leader has. The lookup and the type
    // test then turn away a number that no longer names a live vehicle.
    if (!(p->flags & THING_FLAG_AT_VEHICLE) || p->vehicle != l.vehicle) return false;
    Thing* v = live_thing(l.vehicle);
    if (v == nullptr || v->type != THING_TYPE_VEHICLE) return false;
    enter_vehicle(p, v);
    return true;
}

// A guard of a player's agent shoots where its leader's player fired, at most its own range
// away along the line to that point.
void shoot_at_fire_point(Thing* g, const Thing& l) {
    g->flags |= THING_FLAG_SAP;
    const Player& owner = players[comcur_player(l.comcur)];
    int32_t dx = owner.fire_point[0] - (g->x >> 8);
    int32_t dy = owner.fire_point[1] - (g->y >> 8);
    int32_t dz = owner.fire_point[2] - (g->z >> 8);
    const int32_t reach = get_weapon_range(g);
    int32_t estimate = octagonal_distance(std::abs(dx), std::abs(dz));
    // Beyond its reach the guard aims along the same line but nearer, with all three offsets
    // scaled alike: an estimate of 4000 and a reach of 1000 turn a dx of 3000 into 750. The
    // products are taken in 64 bits so that they cannot overflow.
    if (estimate > reach) {
        if (estimate == 0) estimate = 1;
        dx = static_cast<int32_t>(int64_t{dx} * reach / estimate);
        dy = static_cast<int32_t>(int64_t{dy} * reach / estimate);
        dz = static_cast<int32_t>(int64_t{dz} * reach / estimate);
    }
    // A player's agent has its aim stored in its own player's record, under its own slot; both
    // come from the guard's comcur, not the leader's.
    if (is_player_agent(*g)) {
        Player& own = players[comcur_player(g->comcur)];
        const int32_t slot = comcur_slot(g->comcur);
        own.agent_aim_x[slot] = static_cast<uint16_t>((g->x >> 8) + dx);
        own.agent_aim_y[slot] = static_cast<uint16_t>((g->y >> 8) + dy);
        own.agent_aim_z[slot] = static_cast<uint16_t>((g->z >> 8) + dz);
    }
    g->flags |= THING_FLAG_TRIGGER;
    if (Thing* v = ridden_vehicle(*g)) v->flags |= THING_FLAG_AT_VEHICLE;
    // Adding 128, half of a 256-step sector, rounds to the nearest of eight directions. An angle
    // of 2000 becomes 2128 >> 8 = 8, which the remainder wraps to direction 0.
    const int32_t angle = compute_angle(dx, -dz);
    set_person_direction(g, static_cast<uint8_t>((((angle + 128) >> 8) + 8) % 8));
}

// A guard's turn: it takes on what its firing leader fights.
void share_leader_fight(Thing* g, const Thing& l) {
    const bool firing = holds_trigger(l) || (l.flags2 & THING_FLAG2_TRIGGER_WAS_HELD);
    if (!firing || (g->flags2 & THING_FLAG2_IGNORE_ENEMIES)) return;
    const bool shares = can_share_target(l.current_weapon, g->current_weapon);
    Thing* lt = live_thing(static_cast<int32_t>(l.PTARG));
    if (lt != nullptr) {
        if (g->current_weapon == 0 || !shares) return;
        // The truce asked about is the one of the leader's group, so a guard from another group
        // respects it too.
        if ((groups[group_number(l)].truce_groups >> group_number(*lt)) & 1u) return;
        const int64_t reach = get_weapon_range(g);
        const int32_t d =
            check_line_of_sight(g, lt, squared_limit(reach * reach + kSharedSightMargin), 1);
        if (d == 0) return;
        // The sight limit is wider than the weapon's range, so a target can be seen but out of
        // reach. The guard takes it on all the same; one that is not a player's agent is also
        // flagged to close in, and loses the flag once the target is in range.
        if (int64_t{d} * d > reach * reach) {
            if (!is_player_agent(*g)) g->flags3 |= THING_FLAG3_AGENT_CLOSES_IN;
        } else {
            g->flags3 &= ~THING_FLAG3_AGENT_CLOSES_IN;
        }
        g->PTARG = static_cast<uint32_t>(lt->index);
        return;
    }
    // Reached when the leader fires without a live target. A guard with a TARG2 of its own is left
    // alone.
    if (is_player_agent(*g) && (l.flags & THING_FLAG_SAP) && shares && g->TARG2 == 0)
        shoot_at_fire_point(g, l);
}

// A guard re-forming round its leader; true when its turn ends here.
bool reform(Thing* g, const Thing& l) {
    if (!(g->flags3 & THING_FLAG3_REPROTECT)) return false;
    if (!(l.flags3 & THING_FLAG3_REPROTECT)) {
        g->flags3 &= ~THING_FLAG3_REPROTECT;
        g->flags2 &= ~THING_FLAG2_IGNORE_ENEMIES;
    }
    if (l.state == ST_WAIT && is_running(*g)) stop_person_running(g);
    // Only the running bit is asked about: the guard's other flags2 bits (off the map lists,
    // frozen, disguised) are not the formation's to clear.
    return is_running(*g);
}

void follow_carried_leader(Thing* g, const Thing& l) {
    if (!(l.flags & THING_FLAG_CARRIED)) {
        g->flags2 &= ~THING_FLAG2_DIRECT;
        return;
    }
    if (g->flags & THING_FLAG_CARRIED) {
        g->flags2 &= ~THING_FLAG2_DIRECT;
    } else if (!(g->flags2 & THING_FLAG2_DIRECT)) {
        // The route is dropped once, when the direct flag goes on. Without the test of that flag
        // above, each turn of a carried leader would throw the route away again.
        free_route(*g);
        g->state_timer = -1;
        g->flags2 |= THING_FLAG2_DIRECT;
    }
}

void keep_pace(Thing* g, const Thing& l) {
    if (!is_running(l) && !(l.flags2 & THING_FLAG2_ROUTED_TO_THING)) return;
    // The guard starts running only with more than a quarter of its reserve plus 64: with a
    // maximum of 1024 it needs over 320.
    if (is_running(l) && !is_running(*g) && g->reserve > g->reserve_max / 4 + 64) {
        g->flags2 |= THING_FLAG2_IGNORE_ENEMIES;
        make_person_run(g);
    }
    if (l.flags2 & THING_FLAG2_ROUTED_TO_THING) {
        free_route(*g);
        g->state_timer = -1;
    }
}

// A guard rides along while its leader rides and gets out when the leader is on foot; a guard
// on foot whose leader rides makes for the leader's vehicle. True when the guard boards it,
// which ends its turn: a guard riding on, or still aboard after asking to get out, goes on to
// share its leader's fight from the vehicle.
bool board_or_leave_vehicle(Thing* g, const Thing& l) {
    if (in_vehicle(*g)) {
        if (in_vehicle(l)) {
            g->flags2 &= ~THING_FLAG2_IGNORE_ENEMIES;
        } else {
            exit_vehicle(g);
            g->near_distance = is_player_agent(*g)
                                   ? formation_distance(agent_slot(l), agent_slot(*g))
                                   : kGuardNear;
            g->state = ST_PROTECT_PERSON;
        }
        return false;
    }
    if (!in_vehicle(l)) return false;
    // A distance of zero lets the guard walk right up to the vehicle instead of halting at its
    // usual guarding distance.
    g->near_distance = 0;
    if (!board_if_touching(g, l)) return false;
    free_route(*g);
    g->state = ST_PROTECT_PERSON;
    return true;
}

// The SAP flag marks fire at a point instead of at a thing. While it stands the guard's trigger
// follows the leader's; without it the trigger needs a live target, and a dead or dying one is
// forgotten as well.
void release_trigger_by_aim(Thing* g, const Thing& l) {
    if (!holds_trigger(*g)) g->flags &= ~THING_FLAG_SAP;
    if (g->flags & THING_FLAG_SAP) {
        if (!(l.flags & THING_FLAG_TRIGGER)) g->flags &= ~THING_FLAG_TRIGGER;
        return;
    }
    const Thing* t = live_thing(static_cast<int32_t>(g->PTARG));
    if (t == nullptr) {
        g->flags &= ~THING_FLAG_TRIGGER;
    } else if (is_dead_or_dying(*t)) {
        g->PTARG = 0;
        g->flags &= ~THING_FLAG_TRIGGER;
    }
}

void fetch_for_group(Thing* f) {
    f->near_distance = 0;
    if (f->state == ST_PICKUP_ITEM) {
        pick_up_turn(f);
    } else if (f->state == ST_GET_ITEM && f->event_count == 0) {
        get_item_turn(f);
    } else {
        // Neither fetching state applies any longer, so the flag goes and follow_leader_turn takes
        // up ordinary following on the next turn.
        f->near_distance = kFetchDone;
        f->flags2 &= ~THING_FLAG2_FETCHING;
    }
    f->near_distance = kGuardNear;
}

void go_to_leader_vehicle(Thing* f, const Thing& l) {
    // The leader got out before the follower arrived. ST_NONE drops the walk to the vehicle, so
    // that ordinary following can resume.
    if (!in_vehicle(l)) {
        f->state = ST_NONE;
        return;
    }
    f->gotoTI = l.index;
    f->near_distance = 0;
    approach_thing(f);
    board_if_touching(f, l);
}

}  // namespace

// Decides mostly by the leader's weapon; the guard's own counts just for the Cerebus IFF, which
// both must hold. An unarmed leader, weapon 0, falls under the default and shares.
bool can_share_target(uint8_t leader_weapon, uint8_t own_weapon) {
    switch (leader_weapon) {
        case WEAPON_ELECTRIC_MINE:
        case WEAPON_EXPLOSIVE_MINE:
        case WEAPON_AIR_STRIKE:
        case WEAPON_RAZOR_WIRE:
        case WEAPON_MEDI_1:
        case WEAPON_MEDI_2:
        case WEAPON_EXPLODE_WIRE:
            return false;
        case WEAPON_CEREBUS_IFF:
            return own_weapon == WEAPON_CEREBUS_IFF;
        default:
            return true;
    }
}

// Does nothing while the weapon timer runs, so the trigger stays as it was. A dead, dying or
// burning target is forgotten, which callers can see from PTARG being 0 afterwards. One out of
// range or out of sight is kept, and just the trigger is released.
void shoot_if_in_sight(Thing* p) {
    if (p->weapon_timer != 0) return;
    Thing* t = live_thing(static_cast<int32_t>(p->PTARG));
    if (t == nullptr) return;
    if (is_dead_or_dying(*t) || (t->flags & THING_FLAG_BURNING) || t->state == ST_PERSON_BURNING) {
        p->PTARG = 0;
        return;
    }
    const int64_t reach = get_weapon_range(p);
    if (check_line_of_sight(p, t, squared_limit(reach * reach), 1) != 0) {
        pull_trigger(p);
    } else {
        p->flags &= ~THING_FLAG_TRIGGER;
    }
}

// Matches whether the leader is armed, not which weapon it holds: two different weapons in hand
// are left as they are. When drawing, the weapon last put away comes first, then the leader's kind
// if carried, then the best choice.
void match_leader_weapon(Thing* f, const Thing* l) {
    if (f->current_weapon == l->current_weapon) return;
    if (l->current_weapon != 0 && f->current_weapon == 0) {
        // Weapon n is bit n - 1, so weapon 5 gives 1 << 4 = 16; the mask keeps the shift below 32.
        const uint32_t leader_bit = 1u << ((l->current_weapon - 1) & 31);
        if (f->drop_weapon > 0 && is_weapon_number(static_cast<uint32_t>(f->drop_weapon))) {
            f->current_weapon = static_cast<uint8_t>(f->drop_weapon);
        } else if (f->weapons & leader_bit) {
            f->current_weapon = l->current_weapon;
        } else {
            choose_best_weapon(f, kSpareWeaponDistance);
        }
        if (f->current_weapon == 0) return;
        stop_person_weapon_sounds(f);
        f->drop_weapon = f->current_weapon;
        change_anim_kind(f, get_weapon_anim_kind(f, 0));
    } else if (l->current_weapon == 0 && f->current_weapon != 0) {
        stop_person_weapon_sounds(f);
        // Remembered before the hand is emptied, so that the same weapon comes out when the leader
        // arms again.
        f->drop_weapon = f->current_weapon;
        f->current_weapon = 0;
        change_anim_kind(f, kUnarmed);
    }
}

// The order matters: re-forming, pace and vehicles are settled first and may end the turn, then a
// target is taken from the leader, then the guard walks, and the shot comes last. A leader found
// dead stops the guarding only after the vehicle step, so a guard aboard can still get out.
void protect_person_turn(Thing* g) {
    Thing* l = person_or_null(g->gotoTI);
    // A player's agent guards its leader and nobody else, so a goal that has drifted is set back
    // and looked up again.
    if (is_player_agent(*g) && g->gotoTI != g->leader) {
        g->gotoTI = g->leader;
        l = person_or_null(g->gotoTI);
    }
    // Nobody left to guard.
    if (l == nullptr) {
        g->state = ST_NONE;
        return;
    }
    if (l->flags & THING_FLAG_SHIELD_RECHARGE) {
        g->flags |= THING_FLAG_SHIELD_ON | THING_FLAG_SHIELD_RECHARGE;
    } else {
        g->flags &= ~THING_FLAG_SHIELD_RECHARGE;
    }
    if (network_game && is_player_agent(*g) && !is_player_agent(*l) &&
        !(g->flags2 & THING_FLAG2_RUN_COMMANDS)) {
        g->state = ST_NONE;
        return;
    }
    if (reform(g, *l)) return;
    follow_carried_leader(g, *l);
    keep_pace(g, *l);
    if (board_or_leave_vehicle(g, *l)) return;
    if (is_dead_or_dying(*l)) {
        g->state = ST_NONE;
        return;
    }
    share_leader_fight(g, *l);
    release_trigger_by_aim(g, *l);
    // Comes after the sharing step so that a target left from an earlier turn is dropped too.
    if (g->flags2 & THING_FLAG2_IGNORE_ENEMIES) g->PTARG = 0;
    if (!is_player_agent(*g) && !in_vehicle(*l)) g->near_distance = kGuardNear;
    if (!in_vehicle(*g) && !(g->flags3 & THING_FLAG3_REPROTECT)) {
        const int64_t d2 = approach_thing(g);
        // The near distance counts in steps of 64 units: 8 gives 512, so the guard stops running
        // at a squared distance of 262144 or less, provided the leader is not running.
        const int64_t near = int64_t{g->near_distance} * 64;
        if (d2 <= near * near && is_running(*g) && !is_running(*l)) stop_person_running(g);
    }
    // With no target and no point to shoot at the trigger must not stay held. A real target takes
    // over from a point, so the SAP flag goes before the shot.
    if (g->PTARG == 0 && g->TARG2 == 0 && !(g->flags & THING_FLAG_SAP)) {
        g->flags &= ~THING_FLAG_TRIGGER;
    } else if (g->PTARG != 0) {
        g->flags &= ~THING_FLAG_SAP;
        shoot_if_in_sight(g);
    }
    // A step above may have left the guard idle; the state is restored so that guarding goes on
    // next turn.
    if (g->state == ST_NONE) g->state = ST_PROTECT_PERSON;
}

void support_person_turn(Thing* s) {
    Thing* l = person_or_null(s->gotoTI);
    if (l == nullptr) {
        s->state = ST_NONE;
        return;
    }
    follow_mood(s, *l);
    if (is_dead_or_dying(*l)) {
        s->state = ST_NONE;
        // An agent's comcur names its player and slot, not a command of the script.
        if (!is_player_agent(*l)) s->comcur = l->comcur;
        return;
    }
    // The leader's target is taken over while its weapon timer runs, and is kept after that until
    // shoot_if_in_sight drops it. The supporter does not walk while it has one.
    if (l->PTARG != 0 && l->weapon_timer != 0) s->PTARG = l->PTARG;
    if (s->PTARG != 0) {
        shoot_if_in_sight(s);
    } else {
        approach_thing(s);
    }
}

// The persuaded flag is set when the animation has ended, not when it starts; until then each turn
// just advances the frame.
void persuaded_turn(Thing* p) {
    advance_person_frame(p);
    // A frame the tables do not hold ends the animation too, so that every persuasion ends.
    if (anim_frame_exists(p->frame) && !is_last_anim_frame(p->frame)) return;
    p->state = ST_WAIT;
    p->flags &= ~THING_FLAG_BURNING;
    p->flags |= THING_FLAG_PERSUADED;
    start_person_anim(p, p->anim_kind);
}

// Checks run from what ends the following to what merely steers it: no leader, a dead leader, an
// errand, then weapon, target, vehicle and walking. The early returns mean that a follower on an
// errand or aboard a vehicle does not shoot in this turn.
void follow_leader_turn(Thing* f) {
    if (const Thing* t = live_thing(f->TARG2);
        f->TARG2 != 0 && (t == nullptr || is_dead_or_dying(*t)))
        f->TARG2 = 0;
    Thing* l = person_or_null(f->leader);
    if (l == nullptr) {
        release_follower(f);
        return;
    }
    // A leader who has just died still hands on its mood and its route request, then lets go.
    follow_mood(f, *l);
    if (l->flags2 & THING_FLAG2_ROUTED_TO_THING) {
        l->flags2 &= ~THING_FLAG2_ROUTED_TO_THING;
        free_route(*f);
        f->state_timer = -1;
    }
    if (is_dead_or_dying(*l)) {
        release_follower(f);
        return;
    }
    if (f->flags2 & THING_FLAG2_FETCHING) {
        fetch_for_group(f);
        return;
    }
    match_leader_weapon(f, l);
    if (const Thing* t = live_thing(static_cast<int32_t>(f->PTARG));
        t != nullptr && t->effective_group == f->effective_group)
        f->PTARG = 0;
    // Written afresh each turn, unlike a supporter's target: it falls back to 0 as soon as the
    // leader's weapon timer has run out.
    f->PTARG = l->PTARG != 0 && l->weapon_timer != 0 ? l->PTARG : 0;
    if (in_vehicle(*f)) {
        if (!in_vehicle(*l)) exit_vehicle(f);
        return;
    }
    // The state test makes this happen once, when the leader boards; otherwise the route would be
    // dropped on each turn of the walk.
    if (in_vehicle(*l) && f->state != ST_GOTO_VEHICLE) {
        f->state = ST_GOTO_VEHICLE;
        free_route(*f);
        f->state_timer = -1;
    }
    if (f->state == ST_GOTO_VEHICLE) {
        go_to_leader_vehicle(f, *l);
    } else {
        if (f->PTARG != 0) shoot_if_in_sight(f);
        // Asked again because shoot_if_in_sight may just have dropped a dead target, and the
        // follower then walks on in the same turn.
        if (f->PTARG == 0) {
            f->gotoTI = l->index;
            // The stronger the mood, in either direction, the wider the gap: mood 0 gives 2, and
            // 40 or -40 gives 7.
            f->near_distance = static_cast<uint8_t>(std::abs(l->mood) / 8 + 2);
            approach_thing(f);
        }
    }
    if (holds_trigger(*l) && (l->flags & THING_FLAG_SAP) && l->PTARG == 0 && f->TARG2 == 0)
        f->flags |= THING_FLAG_SAP | THING_FLAG_TRIGGER;
    const uint32_t aiming = THING_FLAG_SAP | THING_FLAG_TRIGGER;
    if (is_player_agent(*l) && (f->flags & aiming) == aiming) {
        const Player& owner = players[comcur_player(l->comcur)];
        // The z difference is taken the other way round from the x difference, which matches the
        // compute_angle(dx, -dz) used for guards.
        const int32_t angle =
            compute_angle(owner.fire_point[0] - (f->x >> 8), (f->z >> 8) - owner.fire_point[2]);
        // Rounds to the nearest of eight directions: 300 becomes 428 >> 8 = 1, and 2000 becomes
        // 2128, wrapped by the mask to 80 and so to 0.
        turn_person(f, static_cast<uint8_t>(((angle + 128) & 2047) >> 8));
    }
}
