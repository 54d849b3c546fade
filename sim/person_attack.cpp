// Fighting: the engagement of a second target, and the handlers that attack a person or a
// building, answer a call for help, block and scare.
#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/group_counts.h"
#include "sim/group_relations.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_combat.h"
#include "sim/person_commands.h"
#include "sim/person_walks.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"

namespace {

// A person of this subtype plays one of samples 54 to 56 every 128 turns while it has a target to
// engage.
constexpr uint8_t kTalkativeKind = 8;
// The ceiling of `near_distance`, which attack_building reads in steps of 64 map units: 20 x 64 =
// 1280.
constexpr uint8_t kMostNear = 20;
// rally tests for more than this, so the sixth person holding back sets the waiting ones moving.
constexpr uint16_t kHoldBackCrowd = 5;

// The group of the person's current command when that is to kill the whole group, else -1.
int32_t kill_all_group(const Thing& p) {
    // Command 0 counts as no command, and the bounds test keeps the number from reading past the
    // table. The -1 can't be taken for a group because attack_person acts on results from 0 up.
    if (commands == nullptr || p.comcur == 0 || p.comcur >= command_count) return -1;
    const Command& c = commands[p.comcur];
    return c.opcode == COM_KILL_ALL_GROUP ? c.target : -1;
}

// Positions carry eight fraction bits, so the shift gives map units. The products are 64 bits wide
// because squared map distances can outgrow 32 bits. Height is left out.
int64_t squared_distance(const Thing& a, const Thing& b) {
    const int64_t dx = (b.x >> 8) - (a.x >> 8), dz = (b.z >> 8) - (a.z >> 8);
    return dx * dx + dz * dz;
}

// Shortens the distance the person keeps by 2, down to kLeastNear. Comparing before subtracting
// keeps the unsigned byte from wrapping below zero.
void closer(Thing* p) {
    p->near_distance =
        static_cast<uint8_t>(p->near_distance > kLeastNear + 2 ? p->near_distance - 2 : kLeastNear);
}

// Lengthens the kept distance by 2 up to kMostNear: 17 becomes 19, and 19 becomes 20 rather than
// 21.
void further(Thing* p) {
    p->near_distance =
        static_cast<uint8_t>(p->near_distance + 2 > kMostNear ? kMostNear : p->near_distance + 2);
}

// rally swaps the hold-back bit for the rally bit without touching the count, so either bit means
// this person is still counted once in the target's group. The count is not taken below zero.
void stop_holding_back(Thing* p, const Thing& t) {
    if (!(p->flags3 & (THING_FLAG3_HOLD_BACK | THING_FLAG3_RALLY))) return;
    p->flags3 &= ~(THING_FLAG3_HOLD_BACK | THING_FLAG3_RALLY);
    if (GroupCount* g = group_count_of(t.effective_group); g && g->hold_back) --g->hold_back;
}

// The person is counted in the target's group, not its own, so `t` must be the target that
// stop_holding_back later gets. The lost flag keeps person_blocks from treating the waiting person
// as an obstacle.
void start_holding_back(Thing* p, const Thing& t) {
    p->flags3 |= THING_FLAG3_HOLD_BACK;
    if (GroupCount* g = group_count_of(t.effective_group)) ++g->hold_back;
    p->flags |= THING_FLAG_LOST;
    if (p->flags2 & THING_FLAG2_RUNNING) stop_person_running(p);
}

// What engage_target borrows for a turn: it points gotoTI at the second target, and the approach
// may change the state.
struct Saved {
    uint16_t state;
    int16_t goto_ti;
};

void restore(Thing* p, const Saved& saved) {
    p->state = saved.state;
    p->gotoTI = saved.goto_ti;
}

// The restore comes first so that it can't overwrite what return_to_post sets up.
void give_up_and_return(Thing* p, const Saved& saved) {
    restore(p, saved);
    p->TARG2 = 0;
    if (p->flags & THING_FLAG_RETURN_TO_POST) return_to_post(p);
}

// A guard fights its leader's fights. False when the turn ends here.
bool guard_follows_leader(Thing* p) {
    if (p->state != ST_PROTECT_PERSON) return true;
    Thing* l = thing_or_null(p->gotoTI);
    if (l == nullptr) return true;
    // A leader that ignores enemies takes its guard out of the fight: both targets are dropped,
    // not just the second.
    if (l->flags2 & THING_FLAG2_IGNORE_ENEMIES) {
        p->TARG2 = 0;
        p->PTARG = 0;
        return false;
    }
    if (l->flags & THING_FLAG_SHIELD_RECHARGE) {
        p->TARG2 = 0;
        p->PTARG = 0;
        l->flags |= THING_FLAG_SHIELD_ON | THING_FLAG_SHIELD_RECHARGE;
        return false;
    }
    // Only the size of the mood counts, not its sign: from -31 to 31 the guard takes over the
    // leader's target, provided the leader's weapon timer is running.
    const int32_t mood = p->mood < 0 ? -p->mood : p->mood;
    if (mood < 32 && l->PTARG != 0 && l->weapon_timer != 0) {
        p->TARG2 = static_cast<int16_t>(l->PTARG);
        p->PTARG = l->PTARG;
    }
    return true;
}

// A person holding back starts moving again when it is time.
void rally(Thing* p, const Thing& t) {
    if (!(p->flags3 & THING_FLAG3_HOLD_BACK)) return;
    const GroupCount* g = group_count_of(t.effective_group);
    // The regular release tests the bare game turn, without the person's index, so everyone
    // waiting is released together once in 256 turns. A crowd or a reported shot releases them
    // sooner.
    const bool time = (game_turn & 0xFF) == 0 ||
                      (g && (g->hold_back > kHoldBackCrowd || (g->flags & kGroupShotAt)));
    if (!time) {
        p->flags &= ~THING_FLAG_LOST;
        return;
    }
    // The person stays in the group's hold-back count while it rallies; stop_holding_back takes it
    // out.
    p->flags3 = static_cast<uint8_t>((p->flags3 & ~THING_FLAG3_HOLD_BACK) | THING_FLAG3_RALLY);
    // The three bits give 0 to 7 and the random number 0 to 3: with 0 one rally in four is a run,
    // with 2 three in four, and from 3 up all of them.
    if ((game_random() & 3) < ((p->mods >> 9) & 7) + 1) make_person_run(p);
    if (is_player_agent(t)) sim_hooks.request_danger_music();
}

// In range with the weapon ready; returns whether it still counts as in range.
bool shoot_or_close_in(Thing* p, Thing* t, int64_t reach_squared) {
    // The sight test takes a 32-bit limit. A reach of 46341 squares to 2147488281, just past the
    // largest value, and is clamped.
    const int32_t limit =
        static_cast<int32_t>(reach_squared > 0x7FFFFFFF ? 0x7FFFFFFF : reach_squared);
    const bool seen = check_line_of_sight(p, t, limit, 1) != 0;
    if (seen) {
        pull_trigger(p);
        // The shot is reported once: the group's mark makes rally release those holding back
        // against it, and the person's own bit is cleared even when the group has no count.
        if (p->flags3 & THING_FLAG3_REPORT_SHOT) {
            if (GroupCount* g = group_count_of(t->effective_group)) g->flags |= kGroupShotAt;
            p->flags3 &= ~THING_FLAG3_REPORT_SHOT;
        }
        // A clear shot lets the person keep a little more distance, balancing the closer steps it
        // takes without one.
        if (!is_player_agent(*p)) further(p);
    } else {
        p->flags &= ~THING_FLAG_TRIGGER;
    }
    if (is_player_agent(*p)) {
        // An agent without a line of sight keeps its target until the next turn divisible by 16,
        // so a short obstruction need not end the fight.
        if (!seen && (game_turn & 15) == 0) p->TARG2 = 0;
        return seen;
    }
    if ((p->flags3 & THING_FLAG3_CLOSE_IN) || (!seen && !(p->flags3 & THING_FLAG3_HOLD_BACK))) {
        const int32_t left = waypoints_left(*p);
        // A rallying person must keep closing in. Without this test it would be put back to
        // waiting at the same way-points it has just been released from.
        if (p->flags3 & THING_FLAG3_RALLY) {
            closer(p);
        } else if (left == 2 || (left == 3 && (game_turn & 7) == 0)) {
            start_holding_back(p, *t);
        } else {
            closer(p);
        }
    }
    return seen;
}

// True when the engagement ends and with it the turn.
bool give_up(Thing* p, Thing* t, Saved& saved) {
    // This must come before the target is forgotten, because the count to lower belongs to the
    // target's group.
    stop_holding_back(p, *t);
    p->flags2 &= ~THING_FLAG2_ROUTE_FAILED;
    p->TARG2 = 0;
    const Thing* target = thing_or_null(static_cast<int32_t>(p->PTARG));
    // An order to kill keeps its victim and its state until the victim is gone or dying. In other
    // states the second target is remembered as the main one. `saved` is a reference, so the
    // changed state is what engage_target restores.
    if (saved.state == ST_KILL_PERSON) {
        if (target == nullptr || is_dead_or_dying(*target)) saved.state = ST_NONE;
    } else {
        p->PTARG = static_cast<uint32_t>(t->index);
    }
    p->flags &= ~THING_FLAG_TRIGGER;
    free_route(*p);
    // With false, engage_target carries on and restores the state itself. The others are restored
    // here, before the next command is worked on, so that it starts from their own state.
    if (is_player_agent(*p) || p->comcur == 0) return false;
    restore(p, saved);
    if (p->flags & THING_FLAG_RETURN_TO_POST) {
        return_to_post(p);
    } else {
        process_person_commands(p);
    }
    return true;
}

}  // namespace

// One turn of fighting TARG2, which the caller sets. The person lends its gotoTI to the approach,
// measures the distance, fires if it can and then gets its own state and goal back. Zero in TARG2
// afterwards tells the caller that the engagement ended. A person destroyed on the way is not
// restored.
void engage_target(Thing* p) {
    Thing* t = thing_or_null(p->TARG2);
    if (t == nullptr) {
        p->TARG2 = 0;
        return;
    }
    // Adding the index spreads the periodic work, so that people do not all act on the same turn.
    const uint32_t phase = game_turn + static_cast<uint32_t>(p->index);
    if (p->subtype == kTalkativeKind && (phase & 127) == 0)
        sim_hooks.play_person_sound(p->index, static_cast<uint16_t>(54 + game_random() % 3), 127,
                                    64, 100, 1, 3);
    p->flags &= ~THING_FLAG_SAP;
    if (!guard_follows_leader(p)) return;
    if (p->effective_group == t->effective_group || (p->flags2 & THING_FLAG2_IGNORE_ENEMIES)) {
        p->TARG2 = 0;
        return;
    }
    Saved saved{p->state, p->gotoTI};
    p->gotoTI = p->TARG2;
    const int64_t reach = get_weapon_range(p);
    const int64_t reach_squared = reach * reach;
    Thing* car = ridden_vehicle(*p);
    const bool driving = car && car->subtype == VEHICLE_ROAD_CAR;
    // The vehicle's own field names the head of its passenger chain. Just that rider steers, so a
    // full car gets one order every 128 turns and not one from each passenger.
    const bool first_passenger = car && car->vehicle == p->index;
    if (driving && first_passenger && (phase & 127) == 0)
        order_vehicle_to_point(car, t->x >> 8, t->z >> 8);
    // This runs before `stays` is worked out, so a person released now can already move this turn.
    rally(p, *t);
    int64_t d2;
    const bool stays = (is_player_agent(*p) && !(p->flags3 & THING_FLAG3_AGENT_CLOSES_IN)) ||
                       driving || (p->flags3 & THING_FLAG3_HOLD_BACK);
    if (stays) {
        d2 = squared_distance(*p, *t);
        // Someone who stays put can't bring the target back into range, so the fight ends, unless
        // the person is answering a call for help.
        if (d2 > reach_squared && !(p->flags & THING_FLAG_HELPING)) {
            give_up_and_return(p, saved);
            return;
        }
    } else {
        // A passenger that does not steer measures the distance without moving.
        d2 = car && !first_passenger ? squared_distance(*p, *t) : approach_thing(p);
        if (p->area_command != 0 && (p->flags2 & THING_FLAG2_OUT_OF_AREA)) {
            p->flags2 &= ~THING_FLAG2_OUT_OF_AREA;
            give_up_and_return(p, saved);
            return;
        }
    }
    // The approach moves the person and may end with it destroyed; nothing more may be done with
    // it then.
    if (p->flags & THING_FLAG_DESTROYED) return;
    // Both ends are exclusive: with a reach of 256 the squared distance must lie between 1 and
    // 65535.
    bool in_range = d2 != 0 && d2 < reach_squared;
    if (!in_range) p->flags &= ~THING_FLAG_TRIGGER;
    if (in_range && p->weapon_timer <= 1 && !is_dead_or_dying(*t))
        in_range = shoot_or_close_in(p, t, reach_squared);
    if (p->state == ST_NONE) p->flags &= ~THING_FLAG_TRIGGER;
    // The factor 3 applies to squares, so the target is lost at about 1.73 times the reach: some
    // 887 map units for a reach of 512. An order to kill ignores this limit.
    const bool lost = is_dead_or_dying(*t) ||
                      (p->flags2 & (THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE)) ||
                      (d2 > 3 * reach_squared && saved.state != ST_KILL_PERSON);
    if (lost && give_up(p, t, saved)) return;
    if (!(p->flags & THING_FLAG_DESTROYED)) restore(p, saved);
}

// Carries the main target PTARG into TARG2 for one engage_target turn and reads the outcome from
// what that leaves in TARG2, PTARG and the flags.
void attack_person(Thing* p) {
    if (is_dead_or_dying(*p)) return;
    const Thing* target = thing_or_null(static_cast<int32_t>(p->PTARG));
    const int32_t group = kill_all_group(*p);
    // Both the 16-turn look and the 128-turn re-pick count in the person's own phase, so that
    // every 128-turn re-pick falls on one of its 16-turn looks.
    const uint32_t phase = game_turn + static_cast<uint32_t>(p->index);
    // An agent under its player's orders is left out because its `comcur` holds a player and slot,
    // not a command number.
    if ((phase & 15) == 0 && target != nullptr && group >= 0 &&
        !(is_player_agent(*p) && !(p->flags2 & THING_FLAG2_RUN_COMMANDS))) {
        if (target->effective_group != group || (phase & 127) == 0) {
            p->state = ST_NONE;
            p->TARG2 = 0;
            return;
        }
    }
    if (target == nullptr || is_dead_or_dying(*target)) {
        p->state = ST_NONE;
        return;
    }
    p->TARG2 = target->index;
    engage_target(p);
    const bool rescuer = (p->flags & THING_FLAG_HELPING) != 0;
    // The leader's mark must go too, or it would still count as helped after its rescuer has
    // turned away.
    auto abandon_help = [p] {
        if (Thing* l = thing_or_null(p->leader)) l->flags &= ~THING_FLAG_HELPED;
        p->flags &= ~THING_FLAG_HELPING;
        p->flags |= THING_FLAG_RESTART_COMMAND;
        p->state = ST_NONE;
        p->TARG2 = 0;
    };
    if (rescuer && (p->flags2 & THING_FLAG2_ROUTE_FAILED)) {
        abandon_help();
        return;
    }
    if (p->TARG2 == 0) {
        if (is_player_agent(*p)) {
            p->state = ST_NONE;
            p->flags &= ~THING_FLAG_TRIGGER;
        } else if (rescuer) {
            abandon_help();
        }
    }
    // PTARG is looked up again because engage_target can replace it. The helping flag is also read
    // afresh, so help already abandoned above is not abandoned twice.
    const Thing* now = thing_or_null(static_cast<int32_t>(p->PTARG));
    if (now == nullptr || is_dead_or_dying(*now)) {
        if (is_player_agent(*p)) {
            p->state = ST_NONE;
        } else if (p->flags & THING_FLAG_HELPING) {
            abandon_help();
        }
    }
    p->TARG2 = 0;
}

void attack_building(Thing* p) {
    if ((p->flags & (THING_FLAG_FIRING | THING_FLAG_TRIGGER)) && p->wti > 5)
        p->flags &= ~THING_FLAG_TRIGGER;
    const int32_t dx = p->goal_x - (p->x >> 8), dz = p->goal_z - (p->z >> 8);
    // A `near_distance` of 10 means 640 map units around the goal point, which is where the person
    // walks, not the building's own position.
    const int64_t near = int64_t{p->near_distance} * 64;
    bool is_near = int64_t{dx} * dx + int64_t{dz} * dz <= near * near;
    if (!is_near) walk_to_goal(p);
    Thing* building = thing_or_null(static_cast<int32_t>(p->PTARG));
    if (building == nullptr) {
        p->state = ST_NONE;
        p->flags &= ~THING_FLAG_TRIGGER;
        return;
    }
    const bool destroyed = (building->flags & THING_FLAG_DESTROYED) != 0;
    if (is_near && p->weapon_timer == 0 && !destroyed) {
        const int64_t reach = get_weapon_range(p);
        const int64_t limit = reach * reach;
        const int32_t sight = check_line_to_building(
            p, building, static_cast<int32_t>(limit > 0x7FFFFFFF ? 0x7FFFFFFF : limit), 1);
        // After a shot the ring widens; a blocked view clears `is_near`, so the ring shrinks below
        // and the person moves up for another angle.
        if (sight > 0) {
            pull_trigger(p);
            further(p);
        } else {
            p->flags &= ~THING_FLAG_TRIGGER;
            is_near = false;
        }
    }
    if (!is_near) closer(p);
    // Reaching the end of the walk may leave no state, but the attack goes on while the building
    // stands. The destroyed test must follow, or this would revive a finished attack.
    if (p->state == ST_NONE) {
        p->state = ST_DESTROY_BUILDING;
        p->flags &= ~THING_FLAG_TRIGGER;
    }
    if (destroyed) {
        p->state = ST_NONE;
        p->flags &= ~THING_FLAG_TRIGGER;
    }
}

void save_victim(Thing* p) {
    if (p->state != ST_INIT_SAVE_VICTIM) return;
    // The weapon is drawn before its reach is read into `near_distance` below.
    ensure_weapon_drawn(p);
    p->state = ST_KILL_PERSON;
    p->flags |= THING_FLAG_RESTART_COMMAND;
    p->state_timer = -1;
    p->think_timer = p->think_period = 50;
    p->near_distance = weapon_reach(*p);
}

namespace {

// Block and scare: close in on gotoTI and fire at the target once it stands in front.
void threaten(Thing* p, uint16_t state, bool scare) {
    approach_thing(p);
    // The approach may change the state, so the handler's own is written back every turn, even
    // when there is no target.
    p->state = state;
    Thing* t = thing_or_null(static_cast<int32_t>(p->PTARG));
    if (t == nullptr) return;
    if (t->state == ST_DEAD) {
        p->state = ST_NONE;
        return;
    }
    const int64_t reach = get_weapon_range(p);
    // A scare threatens from close by: the range itself is the squared limit.
    const int64_t limit = scare ? reach : reach * reach;
    if (check_line_of_sight(p, t, static_cast<int32_t>(limit > 0x7FFFFFFF ? 0x7FFFFFFF : limit),
                            0) != 0) {
        // Unlike pull_trigger, this leaves the shield flags as they are.
        p->flags |= THING_FLAG_TRIGGER;
        if (Thing* v = ridden_vehicle(*p)) v->flags |= THING_FLAG_AT_VEHICLE;
    }
}

}  // namespace

void block_person_turn(Thing* p) {
    threaten(p, ST_BLOCK_PERSON, false);
}

void scare_person_turn(Thing* p) {
    threaten(p, ST_SCARE_PERSON, true);
}
