/*
 * Carries one person through a turn in a fixed order, from recalls and flags through panic, shoves
 * and script checks to weapon use and the state's handler. Several stages can end the turn early:
 * being frozen, a hit animation, the conditions in preempted, a target to engage, or panic. Later
 * stages, the light among them, are then skipped unless the branch does them itself. Slow chores
 * run on a phase made of the game turn and the person's index, which spreads them over the turns.
 */
#include "sim/person_update.h"

#include "nav/route_store.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/command_conditions.h"
#include "sim/gas_effects.h"
#include "sim/group_relations.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_combat.h"
#include "sim/person_commands.h"
#include "sim/person_followers.h"
#include "sim/person_injury.h"
#include "sim/person_lights.h"
#include "sim/person_moves.h"
#include "sim/person_orders.h"
#include "sim/person_states.h"
#include "sim/person_wander.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int32_t kFetchCircle = 200;
constexpr int kShoveShift = 4;  // a shove is a sixteenth of a straight step
constexpr uint8_t kLookOutKinds[] = {4, 5, 10, 13, 14};

bool is_burning(const Thing& p) {
    return p.state == ST_PERSON_BURNING || (p.flags & THING_FLAG_BURNING);
}

bool every(uint32_t turns, uint32_t phase) {
    // The mask works only when `turns` is a power of two: with 8, phase 24 passes (24 & 7 is 0)
    // and 25 does not.
    return (phase & (turns - 1)) == 0;
}

bool in_item_state(uint16_t state) {
    return state == ST_GET_ITEM || state == ST_DROP_ITEM || state == ST_PICKUP_ITEM;
}

// An agent sent off comes back to protect its leader.
void resume_protecting_when_free(Thing* p) {
    // The resume flag is cleared only at the end, so an agent held back by an item, fire, panic or
    // a hit tries again on later turns.
    if (!(p->flags & THING_FLAG_PLAYER_AGENT) || !(p->flags2 & THING_FLAG2_RESUME_PROTECT)) return;
    if (in_item_state(p->state) || !is_alive(*p) || is_burning(*p)) return;
    if (p->flags2 & (THING_FLAG2_PANIC | THING_FLAG2_HIT_ANIM)) return;
    p->gotoTI = p->leader;
    p->state = ST_PROTECT_PERSON;
    if (is_thing_index(p->leader))
        p->near_distance = formation_distance(agent_slot(*thing_at(p->leader)), agent_slot(*p));
    p->flags2 &= ~THING_FLAG2_RESUME_PROTECT;
}

// The per-turn flags, the slow tick, and an agent that fetched an item.
void clear_turn_flags(Thing* p, uint32_t phase) {
    p->flags2 &= ~THING_FLAG2_ROUTED_TO_THING;
    if (world_position_on_map(p->x, p->z) && !(map_cell_at(p->x, p->z).column & kCellColumnMask))
        p->flags2 &= ~THING_FLAG2_ON_STRUCTURE;
    if (every(128, phase)) {
        p->flags3 &= ~THING_FLAG3_TICK;
        // A no-route mark lapses on this slow tick, and the route is freed with it so that no old
        // path is followed.
        if (p->flags2 & THING_FLAG2_NO_ROUTE) {
            p->state_timer = -1;
            p->flags2 &= ~THING_FLAG2_NO_ROUTE;
            free_route(*p);
        }
    }
    // The fetch is over once the state is neither getting nor picking up. A leader index that
    // names no thing is passed on as a null leader.
    if ((p->flags & THING_FLAG_PLAYER_AGENT) && (p->flags2 & THING_FLAG2_FETCHING) &&
        p->state != ST_GET_ITEM && p->state != ST_PICKUP_ITEM) {
        protect_person(p, is_thing_index(p->leader) ? thing_at(p->leader) : nullptr);
        sim_hooks.draw_world_circle(p->x >> 8, p->y, p->z >> 8, kFetchCircle, colour_white);
    }
}

// Panic runs out; without panic, too many blocked moves make the person give up.
void count_panic_and_blocks(Thing* p, uint32_t phase) {
    // `event_count` does two jobs: turns left while panicking, blocked moves otherwise. The return
    // at the end of this branch keeps the countdown from being judged as blocked moves.
    if (p->flags2 & THING_FLAG2_PANIC) {
        if (--p->event_count == 0) {
            end_panic(p);
            p->speed = get_person_speed(p);
            return;
        }
        if (every(8, phase)) rescan_if_idle(p);
        return;
    }
    // Uses the game turn and not the phase, so everyone who gets this far is reset on the same
    // turn.
    if (every(2048, game_turn)) p->event_count = 0;
    // A player's agent gives up at the third blocked move, others at the ninth.
    const uint8_t limit = (p->flags & THING_FLAG_PLAYER_AGENT) ? 2 : 8;
    if (p->event_count <= limit) return;
    p->event_count = 0;
    p->flags &= ~THING_FLAG_STRAY;
    if (!(p->flags & THING_FLAG_PERSUADED)) p->flags |= THING_FLAG_LOST;
    free_route(*p);
    p->state_timer = -1;
}

// A shoved person steps aside, trying the next direction round while blocked.
void take_shove(Thing* p) {
    if (p->shove_count == 0 || !is_alive(*p)) return;
    if (p->flags2 & THING_FLAG2_NO_SHOVE) {
        p->shove_count = 0;
        return;
    }
    // The shove borrows the velocity fields for one move_person call; they are put back so that
    // the person's own walk goes on unchanged.
    const int32_t vx = p->vx, vz = p->vz;
    // Count 3 tries direction 2. If that is blocked, the count drops to 2 and the next turn tries
    // direction 1, until a move succeeds or the count reaches 0.
    const int direction = (p->shove_count + 7) % 8;
    p->vx = kFacingSteps[direction][0] >> kShoveShift;
    p->vz = kFacingSteps[direction][1] >> kShoveShift;
    const int32_t result = move_person(p);
    p->vx = vx;
    p->vz = vz;
    if (result != 0) {
        --p->shove_count;
    } else {
        p->shove_count = 0;
    }
}

// Conditions that take the turn over. True when the turn ends there.
bool preempted(Thing* p) {
    // The dead and the burning are let through so that their own state handlers still run.
    if (!is_alive(*p) || is_burning(*p)) return false;
    if (p->flags & THING_FLAG_CARRIED) return true;
    // The order of these tests decides between flags set together: recoil comes before persuasion,
    // and persuasion before a stun or a stationary shot.
    if (p->flags & THING_FLAG_RECOIL) {
        stop_person_weapon_sounds(p);
        recoil_turn(p);
        compute_person_light(p);
        use_person_weapon(p);
        return true;
    }
    if (p->flags & THING_FLAG_PERSUADED) {
        follow_leader_turn(p);
        compute_person_light(p);
        use_person_weapon(p);
        return true;
    }
    if ((p->flags & THING_FLAG_STUNNED) && !(p->flags & THING_FLAG_SQUAD_MEMBER)) {
        stunned_turn(p);
        compute_person_light(p);
        return true;
    }
    if (p->flags & THING_FLAG_STATIONARY) {
        // Even when the flag is dropped here, this turn still ends; the person moves again from
        // the next one.
        if (p->weapon_timer == 0 && !(p->flags & THING_FLAG_TRIGGER))
            p->flags &= ~THING_FLAG_STATIONARY;
        use_person_weapon(p);
        return true;
    }
    return false;
}

bool looks_out_for_agents(uint8_t kind) {
    for (uint8_t k : kLookOutKinds)
        if (k == kind) return true;
    return false;
}

// Every 4th turn a timid person, alive, unburnt and not busy, looks out for armed
// agents near it and may panic at them.
void look_out(Thing* p, uint32_t phase) {
    if (!every(4, phase) || !looks_out_for_agents(p->subtype) || !is_alive(*p) || is_burning(*p))
        return;
    const uint32_t busy = THING_FLAG_IN_VEHICLE | THING_FLAG_PERSUADED | THING_FLAG_CARRIED;
    if ((p->flags & busy) || (p->flags2 & THING_FLAG2_PANIC)) return;
    look_out_turn(p);
}

// Every 8th turn a scripted person tests the until group of its command; when it
// holds the script jumps past it at once. Every condition is tested, none skipped.
void reevaluate_script(Thing* p, uint32_t phase) {
    if (!every(8, phase) || !is_alive(*p) || p->first_command == 0) return;
    // A player's agent needs the run-commands flag. Others run their script unless burning, and
    // the flag keeps it running even then.
    const bool runs = (!(p->flags & THING_FLAG_PLAYER_AGENT) && !is_burning(*p)) ||
                      (p->flags2 & THING_FLAG2_RUN_COMMANDS);
    if (!runs || commands == nullptr || p->comcur == 0 || p->comcur >= command_count) return;
    if (!(commands[p->comcur].flags & kCommandUntil)) return;
    bool holds = false;
    uint16_t i = commands[p->comcur].next;
    // The step bound stops a chain of conditions that loops back on itself. Afterwards `i` is the
    // entry behind the group: for command 10 with conditions 11 and 12, the script goes on at 13
    // if either holds.
    for (uint32_t steps = 0; steps < command_count && i != 0 && i < command_count; ++steps) {
        if (!(commands[i].flags & kCommandCondition)) break;
        if (check_command_condition(i, p)) holds = true;
        i = commands[i].next;
    }
    if (!holds) return;
    p->comcur = i;
    p->state = ST_NONE;
    process_person_commands(p);
}

}  // namespace

void update_person(Thing* p) {
    // Person 5 reaches its 8th-turn chores on game turn 3 and person 6 on turn 2, so the work does
    // not fall on one turn.
    const uint32_t phase = game_turn + static_cast<uint32_t>(p->index);
    resume_protecting_when_free(p);
    clear_turn_flags(p, phase);
    // Frozen and suspended people have already had their recall and flag chores by now; nothing
    // further runs for them.
    if (p->flags2 & (THING_FLAG2_FROZEN | THING_FLAG2_SUSPENDED)) return;
    if (p->flags2 & THING_FLAG2_HIT_ANIM) {
        hit_anim_turn(p);
        stop_person_weapon_sounds(p);
        return;
    }
    count_panic_and_blocks(p, phase);
    if (every(4, game_turn) && p->state != ST_NONE && p->state != ST_WAIT)
        p->flags &= ~(THING_FLAG_AT_VEHICLE | THING_FLAG_AT_ITEM);
    take_shove(p);
    if (preempted(p)) return;
    look_out(p, phase);
    reevaluate_script(p, phase);
    if (!is_alive(*p) || is_burning(*p)) {
        p->flags &= ~THING_FLAG_TRIGGER;
    } else {
        use_person_weapon(p);
    }
    // Engaging a target replaces the state's handler for this turn, except that a protector still
    // keeps up with its leader.
    if (p->TARG2 != 0 && is_alive(*p) && !is_burning(*p)) {
        engage_target(p);
        if (p->state == ST_PROTECT_PERSON) protect_person_turn(p);
        return;
    }
    if (p->flags2 & THING_FLAG2_PANIC) {
        wander_step(p);
        // The speed is drawn anew only when the think timer stands at 1, not on each turn of
        // panic.
        if (p->think_timer == 1) p->speed = static_cast<int16_t>(500 + game_random() % 700);
        return;
    }
    run_state_handler(p);
    compute_person_light(p);
    find_person_light(p);
}
