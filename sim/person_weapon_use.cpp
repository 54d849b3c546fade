// A person's weapon from turn to turn: the range checks while the trigger is held, the
// reloads, the weapons that act by themselves, automatic fire and the charged weapons.
#include "sim/person_weapon_use.h"

#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/person_animations.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/person_moves.h"
#include "sim/person_weapon_charge.h"
#include "sim/persuasion.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace {

// Runs a person's weapon for one turn, entered through use_person_weapon. The held trigger is
// first tested against range, then the reload counts down, and vehicles, self-acting weapons and
// the disguise get their say before the ordinary shot. The steps speak to each other through the
// person's record: THING_FLAG_TRIGGER is the wish to fire, which the range checks may withdraw,
// weapon_timer holds back the next shot, and THING_FLAG2_LOOP_SOUND marks a loop that has to be
// ended. A person that runs its own commands also has a byte timer per weapon in its player's
// record, from which weapon_timer is refreshed.
constexpr uint16_t kLowEnergySample = 93;
constexpr int16_t kLowEnergy = 50;
constexpr uint16_t kFlamerStart = 13, kFlamerEnd = 15;
constexpr uint16_t kVehicleGunBusy = 69;
// Indexed by game_random() & 3, so the table must keep exactly four entries.
constexpr uint8_t kDisguises[4] = {4, 5, 13, 14};
constexpr int16_t kFlamerBurst = 5;

uint16_t slot_sample(const Thing& p, uint16_t base) {
    return static_cast<uint16_t>(base + weapon_sound_slot(p));
}

Thing* ptarg(const Thing& p) {
    return is_thing_index(static_cast<int32_t>(p.PTARG)) ? thing_at(static_cast<int32_t>(p.PTARG))
                                                         : nullptr;
}

void release_trigger(Thing* p) {
    p->flags &= ~THING_FLAG_TRIGGER;
}

void warn_of_low_energy(const Thing& p) {
    // One agent alone drives the warning; with more, one agent's full reserve would cut off the
    // sample another had started.
    if (!(p.flags & THING_FLAG_SQUAD_MEMBER) || local_player_record().agents[0] != p.index) return;
    if (p.weapon_energy < kLowEnergy) {
        if (!sim_hooks.is_sample_playing(0, kLowEnergySample))
            sim_hooks.play_sound_at(0, kLowEnergySample, 127, 64, 100, 255, 3);
    } else if ((game_turn & 7) == 0) {
        // Tested on one turn in eight, so the warning can sound for up to seven turns after the
        // energy is back at 50.
        sim_hooks.stop_sample(0, kLowEnergySample);
    }
}

// A group number of 32 or more matches nobody, not even an equal number.
bool in_own_group(const Thing& p, const Thing& t) {
    return p.effective_group < 32 && t.effective_group < 32 &&
           p.effective_group == t.effective_group;
}

// Level distance in map units; height plays no part in the range checks.
int32_t distance_to(const Thing& p, const Thing& t) {
    return quick_distance((t.x >> 8) - (p.x >> 8), (t.z >> 8) - (p.z >> 8));
}

void check_target_range(Thing* p) {
    const int32_t reach = get_weapon_range(p);
    // Short weapons skip the whole check: a reach of 700 gives 956 and returns, while 800 gives
    // 1056, which is then also the furthest the target may be.
    if (reach + 256 < 1024) return;
    Thing* t = ptarg(*p);
    if (t == nullptr || is_dead_or_dying(*t)) {
        if (p->type == THING_TYPE_MINE) p->PTARG = 0;
        // A squad member keeps its trigger when the target is dead or missing, so it can go on
        // firing at a mere point.
        if (!(p->flags & THING_FLAG_SQUAD_MEMBER)) release_trigger(p);
        return;
    }
    if (in_own_group(*p, *t)) {
        p->PTARG = 0;
        release_trigger(p);
        return;
    }
    if (distance_to(*p, *t) <= reach + 256) return;
    release_trigger(p);
    // Lasts until the next turn, when use_person_weapon clears it before the ranges are tested
    // again.
    p->flags3 |= THING_FLAG3_CLOSE_IN;
    if (p->type == THING_TYPE_MINE) p->PTARG = 0;
}

void check_targ2_range(Thing* p) {
    const int32_t reach = get_weapon_range(p);
    // The margin here is 128, not 256, so this check begins at a reach of 896.
    if (reach + 128 < 1024) return;
    if (!is_thing_index(p->TARG2)) return;
    Thing* t = thing_at(p->TARG2);
    if (is_dead_or_dying(*t)) {
        release_trigger(p);
        return;
    }
    if (in_own_group(*p, *t)) {
        p->TARG2 = 0;
        release_trigger(p);
        return;
    }
    if (distance_to(*p, *t) <= reach + 128) return;
    release_trigger(p);
    p->flags3 |= THING_FLAG3_CLOSE_IN;
}

void face_target(Thing* p, const Thing& t) {
    const int32_t angle = compute_angle((t.x >> 8) - (p->x >> 8), (p->z >> 8) - (t.z >> 8));
    // A circle is 2048 steps and a direction an eighth of it. Adding 128 rounds to the nearest:
    // 300 becomes 428 and direction 1, while 2000 becomes 2128, wraps to 80 and gives direction 0.
    set_person_direction(p, static_cast<uint8_t>(((angle + 128) & 2047) >> 8));
}

// The trigger held.
void hold_trigger(Thing* p) {
    // Holding the trigger stops a run, except with the two wires, which fire_by_weapon never
    // fires.
    if ((p->flags2 & THING_FLAG2_RUNNING) && p->current_weapon != WEAPON_RAZOR_WIRE &&
        p->current_weapon != WEAPON_EXPLODE_WIRE)
        stop_person_running(p);
    if (const Thing* v = ridden_vehicle(*p); v && v->state == kVehicleGunBusy) {
        release_trigger(p);
        return;
    }
    if (!(p->flags & THING_FLAG_SAP)) check_target_range(p);
    // A second target, when set, is the one checked last, and the person is then not turned here.
    // Player agents and mines are never turned by this step.
    if (p->TARG2 != 0) {
        check_targ2_range(p);
    } else if (!is_player_agent(*p) && p->type != THING_TYPE_MINE) {
        if (const Thing* t = ptarg(*p)) face_target(p, *t);
    }
}

// A follower or a guard joins its leader's fire.
void share_leaders_target(Thing* p) {
    if (!(p->flags & THING_FLAG_PERSUADED) && p->state != ST_PROTECT_PERSON) return;
    if (!is_thing_index(p->leader)) return;
    const Thing* l = thing_at(p->leader);
    if (!(l->flags & (THING_FLAG_FIRING | THING_FLAG_TRIGGER))) return;
    const Thing* t = ptarg(*l);
    if (t == nullptr || t->state != ST_DEAD) return;
    p->PTARG = l->PTARG;
    p->flags |= THING_FLAG_TRIGGER;
    p->flags &= ~THING_FLAG_SAP;
}

// Leaves THING_FLAG2_LOOP_SOUND as it is; both callers clear it right after the call.
void end_loop_sound(Thing* p, uint8_t weapon) {
    switch (weapon) {
        case WEAPON_UZI:
            sim_hooks.stop_sample_looping(p->index, slot_sample(*p, kUziLoop));
            break;
        case WEAPON_MINIGUN:
            sim_hooks.stop_sample_looping(p->index, slot_sample(*p, kMinigunLoop));
            sim_hooks.play_sound_at(p->index,
                                    static_cast<uint16_t>(kMinigunRunDown + (p->comcur & 3)), 127,
                                    64, 100, 1, 1);
            break;
        case WEAPON_FLAMER:
            sim_hooks.stop_sample(p->index, kFlamerLoop);
            sim_hooks.play_sound_at(p->index, kFlamerEnd, 127, 64, 100, 1, 2);
            break;
        default:
            break;
    }
}

bool keeps_firing(const Thing& p) {
    const uint8_t w = p.current_weapon;
    if (w != WEAPON_UZI && w != WEAPON_MINIGUN && w != WEAPON_FLAMER) return false;
    // Energy must exceed the cost of a shot; an amount just equal to it ends the burst.
    return (p.flags & THING_FLAG_TRIGGER) && p.weapon_energy > weapon_def(w).energy_cost;
}

// The reload runs down; at its end the aim is lowered and a burst's sound ends.
void run_reload(Thing* p) {
    // The old value is kept so that the work below happens once, on the turn the timer goes from
    // running to 0. For a person with its own commands, changing to a weapon whose timer is 0
    // counts as that turn too.
    const int16_t before = p->weapon_timer;
    if (runs_own_commands(*p)) {
        p->weapon_timer = agent_weapon_timers(p);
    } else if (p->weapon_timer != 0) {
        --p->weapon_timer;
    }
    if (before == 0 || p->weapon_timer != 0) return;
    if (is_aiming_kind(p->anim_kind) && p->type != THING_TYPE_MINE)
        start_person_anim(p, get_weapon_anim_kind(p, 0));
    // With the trigger still held the loop plays on across the reload, so continuous fire does not
    // stutter.
    if (keeps_firing(*p)) return;
    end_loop_sound(p, p->current_weapon);
    p->flags2 &= ~THING_FLAG2_LOOP_SOUND;
}

// True when the person's vehicle takes over or keeps it from firing.
bool vehicle_takes_over(Thing* p) {
    Thing* v = ridden_vehicle(*p);
    if (v == nullptr) return false;
    if (v->flags2 & THING_FLAG2_RELINK_DELAY) return true;
    if (v->subtype == VEHICLE_HOVER) {
        // The shot belongs to the turret, so the person only hands over its aim. In a vehicle that
        // is neither hover nor mech the person goes on to fire its own weapon.
        pass_aim_to_turret(v, p);
        return true;
    }
    return v->subtype == VEHICLE_MECH;
}

void put_on_disguise(Thing* p) {
    // Without this guard a second call would save the false kind over the real one, and the person
    // could not change back.
    if (p->flags2 & THING_FLAG2_DISGUISED) return;
    // Despite its name, apparent_kind keeps the real kind while the disguise is on; subtype
    // carries the false one.
    p->apparent_kind = p->subtype;
    p->subtype = kDisguises[game_random() & 3];
    start_person_anim(p, 0);
    p->flags2 |= THING_FLAG2_DISGUISED;
}

// The weapons that act without the trigger. True when the turn ends here.
bool act_without_trigger(Thing* p) {
    int32_t cost = 0;
    switch (p->current_weapon) {
        case WEAPON_SOUL_GUN:
            // The search is spread over turns by index, so that not all persons search at once:
            // index 5 searches on turns 3, 11 and 19.
            if (((game_turn + static_cast<uint32_t>(p->index)) & 7) != 0) return false;
            if (int32_t victim = find_persuasion_target(p, 2, &cost); is_thing_index(victim)) {
                launch_soul_orb(thing_at(victim), p);
                return true;
            }
            return false;
        case WEAPON_PERSUADERTRON:
        case WEAPON_PERSUADERTRON2: {
            const int32_t mode = p->current_weapon == WEAPON_PERSUADERTRON ? 0 : 1;
            if (int32_t target = find_persuasion_target(p, mode, &cost); is_thing_index(target)) {
                persuade_target(thing_at(target), p, cost);
                return true;
            }
            return false;
        }
        case WEAPON_CLONE_SHIELD:
            put_on_disguise(p);
            // Going on lets keep_disguise charge the upkeep in the very turn the disguise is put
            // on.
            return false;
        default:
            return false;
    }
}

// The disguise costs energy every turn; without the weapon in hand it ends.
void keep_disguise(Thing* p) {
    if (!(p->flags2 & THING_FLAG2_DISGUISED)) return;
    int32_t upkeep = weapon_def(WEAPON_CLONE_SHIELD).energy_cost;
    // Halved as a whole number: a cost of 5 becomes 2.
    if (network_game) upkeep /= 2;
    p->weapon_energy = static_cast<int16_t>(p->weapon_energy - upkeep);
    // An agent that runs out loses the weapon from its hand, which makes the next test fail and so
    // ends the disguise in the same turn.
    if (is_player_agent(*p) && p->weapon_energy < 0) p->current_weapon = 0;
    if (p->current_weapon == WEAPON_CLONE_SHIELD) return;
    p->flags2 &= ~THING_FLAG2_DISGUISED;
    p->subtype = p->apparent_kind;
    start_person_anim(p, get_weapon_anim_kind(p, 0));
}

void fire_flamer(Thing* p) {
    // Must come before the tests below: at timer 1 it makes anyone but a player agent stop after
    // one burst, instead of starting another.
    if (!is_player_agent(*p) && p->weapon_timer == 1) release_trigger(p);
    // Where run_reload counts the timer down itself, a burst set to 5 fires again at 4, 3 and 2;
    // at 1 it ends or, with the trigger held, is aimed anew and set back to 5.
    if (p->weapon_timer > 1) {
        fire_weapon(p);
        return;
    }
    if (!(p->flags & THING_FLAG_TRIGGER)) {
        // Turns one of eight facings into 256 steps: facing 3 gives 96.
        p->aim_direction = static_cast<uint8_t>(p->facing * 32);
        return;
    }
    // Only a fresh press starts the sounds. A burst renewed at timer 1 does not come through here,
    // so the running loop is not started twice.
    if (p->weapon_timer == 0 && !(p->flags2 & THING_FLAG2_TRIGGER_WAS_HELD)) {
        sim_hooks.play_sound_at(p->index, kFlamerLoop, 127, 64, 100, 255, 2);
        sim_hooks.play_sound_at(p->index, kFlamerStart, 127, 64, 100, 1, 2);
        p->flags2 |= THING_FLAG2_LOOP_SOUND;
    }
    // The stream follows the point the player holds the button on.
    aim_at_point(p);
    fire_weapon(p);
    // Set after the call, so that the burst length stands whatever fire_weapon left in the timer.
    p->weapon_timer = kFlamerBurst;
}

void fire_in_hand(Thing* p) {
    // While THING_FLAG_FIRING is set no new shot begins; charge_or_release has charge of the
    // weapon.
    if (!(p->flags & THING_FLAG_TRIGGER) || p->current_weapon == 0 || p->weapon_timer != 0 ||
        (p->flags & THING_FLAG_FIRING))
        return;
    aim_at_point(p);
    fire_weapon(p);
}

// The turn's shot. The wires fire nothing; the flamer burns in bursts under its own
// looping sound; any other weapon fires once the trigger is held and the reload is over.
void fire_by_weapon(Thing* p) {
    switch (p->current_weapon) {
        case WEAPON_RAZOR_WIRE:
        case WEAPON_EXPLODE_WIRE:
            return;
        case WEAPON_FLAMER:
            fire_flamer(p);
            return;
        default:
            fire_in_hand(p);
            return;
    }
}

}  // namespace

// Every call takes a turn off all the agent's weapons, held or not, so it must run once a turn;
// here run_reload does it.
int16_t agent_weapon_timers(Thing* agent) {
    if (!runs_own_commands(*agent)) return 0;
    uint8_t* timers = agent_player(*agent).weapon_timers[agent->comcur & 3];
    for (int w = 0; w < kWeaponTimerSlots; ++w)
        if (timers[w] != 0) --timers[w];
    // In a hover or a mech the person's own weapon_timer is counted down in place of the hand
    // weapon's entry.
    if (const Thing* v = ridden_vehicle(*agent);
        v && (v->subtype == VEHICLE_HOVER || v->subtype == VEHICLE_MECH))
        return static_cast<int16_t>(agent->weapon_timer > 0 ? agent->weapon_timer - 1 : 0);
    const uint8_t w = agent->current_weapon;
    return w < kWeaponTimerSlots ? timers[w] : 0;
}

void set_agent_weapon_timer(Thing* agent, int16_t turns) {
    if (!runs_own_commands(*agent)) return;
    const uint8_t w = agent->current_weapon;
    // The table holds bytes, but weapon_timer gets the full value. With 300 the table stores 255,
    // and outside a hover or mech the next count-down replaces 300 by 254.
    if (w < kWeaponTimerSlots)
        agent_player(*agent).weapon_timers[agent->comcur & 3][w] =
            static_cast<uint8_t>(turns < 0     ? 0
                                 : turns > 255 ? 255
                                               : turns);
    agent->weapon_timer = turns;
}

void pull_within_reach(const Thing& p, int32_t& x, int32_t& y, int32_t& z) {
    const int32_t reach = get_weapon_range(&p);
    int32_t dx = x - (p.x >> 8), dy = y - (p.y >> 8), dz = z - (p.z >> 8);
    int32_t estimate = octagonal_distance(dx < 0 ? -dx : dx, dz < 0 ? -dz : dz);
    if (estimate > reach) {
        // An estimate of 0 gets here only when the reach is negative; this avoids the division by
        // zero.
        if (estimate == 0) estimate = 1;
        // The product is taken in 64 bits so it cannot overflow. An estimate of 2000 against a
        // reach of 1000 halves all three offsets, height included, although height is not part of
        // the estimate.
        dx = static_cast<int32_t>(int64_t{dx} * reach / estimate);
        dy = static_cast<int32_t>(int64_t{dy} * reach / estimate);
        dz = static_cast<int32_t>(int64_t{dz} * reach / estimate);
    }
    x = (p.x >> 8) + dx;
    y = (p.y >> 8) + dy;
    z = (p.z >> 8) + dz;
}

void aim_within_reach(Thing* p, int32_t x, int32_t y, int32_t z) {
    pull_within_reach(*p, x, y, z);
    p->vx = x;
    p->vy = y;
    p->vz = z;
}

void use_person_weapon(Thing* p) {
    warn_of_low_energy(*p);
    p->flags3 &= ~THING_FLAG3_CLOSE_IN;
    if (p->flags & THING_FLAG_TRIGGER) hold_trigger(p);
    share_leaders_target(p);
    // run_reload lets the loop run when it expects another shot. A timer still at 0 one turn later
    // means no new reload began, so the loop ends here.
    if (p->weapon_timer == 0 && (p->flags2 & THING_FLAG2_LOOP_SOUND) &&
        (p->current_weapon == WEAPON_UZI || p->current_weapon == WEAPON_MINIGUN)) {
        end_loop_sound(p, p->current_weapon);
        p->flags2 &= ~THING_FLAG2_LOOP_SOUND;
    }
    keep_vital_signs(p);
    run_reload(p);
    // Each early return from here on also skips keep_disguise, so such a turn costs no upkeep.
    if (p->state == ST_PERSON_BURNING || (p->flags & THING_FLAG_BURNING)) return;
    if (vehicle_takes_over(p)) return;
    if (act_without_trigger(p)) return;
    keep_disguise(p);
    const int16_t reload = static_cast<int16_t>(weapon_def(p->current_weapon).reload_time);
    // The effect shows for the first turns of a reload: with 20 it is cleared once the timer is
    // below 14. A reload of 6 or less keeps it until the timer reaches 0.
    if (p->weapon_timer == 0 || p->weapon_timer < reload - 6) p->shot_effect = 0;
    fire_by_weapon(p);
    // Tested after the shot, so a firing flag set by it is acted on in the same turn.
    if (p->flags & THING_FLAG_FIRING) charge_or_release(p);
}

void sidestep(Thing* p, int32_t dx, int32_t dz, Thing* target) {
    // The two ways across (dx, dz); the one that ends further from the target.
    int32_t sx = -dz, sz = dx;
    const int32_t px = p->x >> 8, pz = p->z >> 8;
    // Without a target both ways measure the same, and the first, (-dz, dx), is kept.
    const int32_t tx = target ? target->x >> 8 : px, tz = target ? target->z >> 8 : pz;
    const int32_t one = quick_distance(px + sx - tx, pz + sz - tz);
    const int32_t other = quick_distance(px - sx - tx, pz - sz - tz);
    if (other > one) {
        sx = -sx;
        sz = -sz;
    }
    const int32_t length = quick_distance(sx, sz);
    // vx and vz also hold the aim point, so they are only borrowed as a direction of length 256
    // and put back after the step, as is the speed.
    const int32_t vx = p->vx, vz = p->vz;
    const int16_t speed = p->speed;
    p->vx = length ? sx * 256 / length : 0;
    p->vz = length ? sz * 256 / length : 0;
    p->speed = 16;
    move_person(p);
    // A person destroyed by the move is left untouched; its record must not be written to again.
    if (p->flags & THING_FLAG_DESTROYED) return;
    p->vx = vx;
    p->vz = vz;
    p->speed = speed;
}
