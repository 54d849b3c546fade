// The squad orders: guards and their leaders, the selected agent, formation moves, the
// energy shield, self-destruct and the agents of a player who leaves.
#include "nav/route_store.h"
#include "shell/ground_height.h"
#include "shell/sine_table.h"
#include "sim/distances.h"
#include "sim/effect_sprites.h"
#include "sim/explosions.h"
#include "sim/passenger_exits.h"
#include "sim/person_actions.h"
#include "sim/person_death.h"
#include "sim/person_order_helpers.h"
#include "sim/person_orders.h"
#include "sim/person_states.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_wrecks.h"
#include "sim/weapon_choice.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kShieldSample = 96;
// One map cell, in the units of the order's x and z (a position shifted right by 8).
constexpr int32_t kFormationReach = 256;

bool is_burning_or_destroyed(const Thing& p) {
    return p.state == ST_PERSON_BURNING || is_destroyed(p);
}

// Both parts matter: gotoTI can hold another kind of target in other states, such as the vehicle a
// person walks to.
bool protects(const Thing& guard, const Thing& leader) {
    return base_state(guard) == ST_PROTECT_PERSON && guard.gotoTI == leader.index;
}

// Riding another vehicle than the leader's (or riding while the leader walks).
bool in_other_vehicle(const Thing& a, const Thing& leader) {
    const bool a_rides = (a.flags & THING_FLAG_IN_VEHICLE) != 0;
    const bool l_rides = (leader.flags & THING_FLAG_IN_VEHICLE) != 0;
    // A guard on foot passes, even when the leader rides.
    if (!a_rides) return false;
    return !l_rides || a.vehicle != leader.vehicle;
}

// Overwrites whatever the guard was doing, without any check of its condition; the callers decide
// who may be a guard. `leader` repeats the index in gotoTI so that select_agent can restore the
// protection later from `leader` alone.
void set_protecting(Thing* guard, const Thing& leader) {
    guard->state = ST_PROTECT_PERSON;
    guard->state_timer = -1;
    guard->gotoTI = leader.index;
    guard->leader = leader.index;
    guard->near_distance = formation_distance(agent_slot(leader), agent_slot(*guard));
    guard->think_timer = guard->think_period = 50;
    guard->frame_timer = guard->frame_period = 48;
    guard->sub_state = 0;
    // The old route belonged to the former goal.
    free_route(*guard);
}

// Three bits, so 0 to 7: mods of 0xC0 gives level 3.
int32_t mod_level_body(const Thing& p) {
    return (p.mods >> 6) & 7;
}

}  // namespace

// Tests only for a null leader, unlike order_protect_person, which also turns away guards that are
// dying, burning, destroyed or in another vehicle.
void protect_person(Thing* guard, Thing* leader) {
    if (leader == nullptr) return;
    set_protecting(guard, *leader);
    guard->flags2 &= ~THING_FLAG2_FETCHING;
}

void order_protect_person(Thing* leader, Thing* guard) {
    if (leader == nullptr || guard == nullptr || leader == guard) return;
    if (is_destroyed(*guard) || base_state(*guard) == ST_PERSON_BURNING ||
        base_state(*guard) == ST_DIEING || in_other_vehicle(*guard, *leader))
        return;
    set_protecting(guard, *leader);
}

// Counts the guards among the player's agents whoever they protect, leaving out only `person`.
int32_t count_protectors(Thing* person, int32_t player) {
    int32_t count = 0;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a != nullptr && a != person && base_state(*a) == ST_PROTECT_PERSON && !is_destroyed(*a))
            ++count;
    }
    return count;
}

// Adds at most one guard per call. Agents already protecting someone are passed over, so repeated
// calls work outwards from the nearest.
void assign_nearest_protector(Thing* person, int32_t player) {
    Thing* best = nullptr;
    int64_t best_distance = 0;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a == nullptr || a == person || is_destroyed(*a) ||
            (a->flags2 & THING_FLAG2_RESUME_PROTECT))
            continue;
        // A riding leader takes only agents on foot or in the same vehicle.
        if ((person->flags & THING_FLAG_IN_VEHICLE) && in_other_vehicle(*a, *person)) continue;
        const uint16_t s = base_state(*a);
        if (s == ST_DIEING || s == ST_PERSON_BURNING || s == ST_PROTECT_PERSON) continue;
        const int64_t dx = (a->x - person->x) >> 8, dy = (a->y - person->y) >> 8,
                      dz = (a->z - person->z) >> 8;
        // The squares are summed in 64 bits, as three of them could overflow 32 bits across the
        // map.
        const int64_t d = dx * dx + dy * dy + dz * dz;
        // The strict comparison keeps the lower slot when two agents are equally near.
        if (best == nullptr || d < best_distance) {
            best = a;
            best_distance = d;
        }
    }
    if (best != nullptr) protect_person(best, person);
}

// Mode 2 releases only `person` from its own guard duty. Any other mode releases the player's
// guards, and mode 0 recruits new ones when there were none to release, which makes it a toggle.
void toggle_protectors(Thing* person, int32_t player, int32_t mode) {
    if (mode == 2) {
        if (base_state(*person) != ST_PROTECT_PERSON) return;
        person->state = ST_NONE;
        free_route(*person);
        person->state_timer = -1;
        return;
    }
    bool any = false;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a == nullptr || is_destroyed(*a) || a->state == ST_DEAD ||
            base_state(*a) != ST_PROTECT_PERSON)
            continue;
        a->state = ST_NONE;
        any = true;
    }
    if (mode != 0 || any) return;
    // Each pass finds the agent chosen before it already protecting, so the three calls pick
    // different agents. With fewer available, the remaining calls change nothing.
    for (int32_t i = 0; i < 3; ++i) assign_nearest_protector(person, player);
}

void select_agent(int32_t thing, int32_t player) {
    Thing* agent = person_at(thing);
    if (agent == nullptr || player < 0 || player >= kMaxPlayers) return;
    Player& owner = players[player];
    // Done before the slot is overwritten, while it still names the previous selection. Selecting
    // the same agent again is harmless, since the flag is set again below.
    if (Thing* old = person_at(owner.controlled_agents[0])) old->flags &= ~THING_FLAG_SQUAD_MEMBER;
    // An interrupted guard becomes a guard again first, so the change of leader below applies to
    // it as well. When its leader is no longer a person, only the flag is dropped.
    if (agent->flags2 & THING_FLAG2_RESUME_PROTECT) {
        if (Thing* leader = person_at(agent->leader)) {
            agent->state = ST_PROTECT_PERSON;
            agent->gotoTI = agent->leader;
            agent->near_distance = formation_distance(agent_slot(*leader), agent_slot(*agent));
        }
        agent->flags2 &= ~THING_FLAG2_RESUME_PROTECT;
    }
    owner.controlled_agents[0] = thing;
    agent->TARG2 = 0;
    agent->flags |= THING_FLAG_SQUAD_MEMBER;
    if (base_state(*agent) != ST_PROTECT_PERSON) return;
    // The selected agent leads now: its old leader and the other guards protect it.
    Thing* leader = person_at(agent->gotoTI);
    // A leader that itself protects someone keeps that duty and is not turned round. One that is
    // turned round gets the agent as its gotoTI, so the loop below does not match it.
    if (leader != nullptr && !is_burning_or_destroyed(*leader) &&
        base_state(*leader) != ST_PROTECT_PERSON)
        protect_person(leader, agent);
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a == nullptr || a == agent || leader == nullptr || !protects(*a, *leader)) continue;
        a->gotoTI = agent->index;
        a->leader = agent->index;
        a->near_distance = formation_distance(agent_slot(*agent), agent_slot(*a));
    }
    // Cleared last, because the old leader was found through gotoTI.
    agent->state = ST_NONE;
    agent->leader = 0;
    agent->gotoTI = 0;
}

// Sends up to four agents to points around the target, one to each. The leader takes part only if
// it carries the squad member flag.
void order_formation_move(Thing* leader, int32_t x, int32_t z) {
    if (x < 0 || x > 0x7FFF || z < 0 || z > 0x7FFF || !is_player_agent(*leader)) return;
    const int32_t player = comcur_player(leader->comcur);
    // Tested afresh on each use: a guard put into ST_WAIT below no longer counts as protecting the
    // leader.
    auto candidate = [&](const Thing* a) {
        return a != nullptr && !is_burning_or_destroyed(*a) &&
               (protects(*a, *leader) || (a->flags & THING_FLAG_SQUAD_MEMBER));
    };
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        // Within this function the flag marks an agent as placed, so marks from an earlier order
        // must go first.
        if (candidate(a)) a->flags3 &= ~THING_FLAG3_REPROTECT;
    }
    for (int32_t point = 0; point < 4; ++point) {
        const int32_t angle = point * 512;
        // The shift removes the scale of the sine table, leaving an offset of at most the reach.
        const int32_t px = x + ((kFormationReach * sine_of(angle)) >> 16);
        const int32_t pz = z + ((kFormationReach * cosine_of(angle)) >> 16);
        Thing* best = nullptr;
        int32_t best_distance = 0;
        for (int32_t k = 0; k < kAgentSlots; ++k) {
            Thing* a = player_agent(player, k);
            if (!candidate(a) || (a->flags3 & THING_FLAG3_REPROTECT)) continue;
            // Points are served in order and each takes the nearest agent left, so an early point
            // can take one that a later point was nearer to.
            const int32_t d = quick_distance(px - (a->x >> 8), pz - (a->z >> 8));
            if (best == nullptr || d < best_distance) {
                best = a;
                best_distance = d;
            }
        }
        // Nobody is left for this point, so the later ones would find nobody either.
        if (best == nullptr) break;
        best->state = ST_WAIT;
        best->near_distance = 0;
        best->flags3 |= THING_FLAG3_REPROTECT;
        best->mood = clamp_mood(best, 80);
        // An agent that is burning or busy with an action keeps its place and its waiting state,
        // but gets no route.
        if (!(best->flags & (THING_FLAG_BURNING | THING_FLAG_DESTROYED | THING_FLAG_ACTION))) {
            order_go_to_point(best, px, ground_height_at(px, pz) >> 8, pz);
            // Without a route neither the agent nor its guards are set running.
            if (!(best->flags2 & THING_FLAG2_ROUTE_FAILED)) {
                make_person_run(best);
                make_protectors_run(best, player);
            }
        }
        if (is_non_burst_weapon(best->current_weapon)) choose_best_weapon(best, kRearmDistance);
    }
}

void toggle_energy_shield(Thing* person, int32_t player) {
    // The recharge flag alone decides the direction; both flags are then set or cleared together.
    if (person->flags & THING_FLAG_SHIELD_RECHARGE) {
        person->flags &= ~(THING_FLAG_SHIELD_ON | THING_FLAG_SHIELD_RECHARGE);
        return;
    }
    person->flags |= THING_FLAG_SHIELD_ON | THING_FLAG_SHIELD_RECHARGE;
    // Heard at this station only, at its own agent: the sound changes nothing in the world.
    if (player == local_player)
        sim_hooks.play_sound_at(person->index, kShieldSample, 127, 64, 100, 0, kPlayRestart);
}

void self_destruct(Thing* p) {
    if (p->flags & (THING_FLAG_DESTROYED | THING_FLAG_CARRIED)) return;
    const int32_t level = mod_level_body(*p);
    // A network game asks for level 3, other games for level 1, so level 2 is enough only outside
    // a network game.
    if (level < (network_game ? 3 : 1)) return;
    if (network_game && is_player_agent(*p)) {
        const int32_t player = comcur_player(p->comcur);
        for (int32_t i = 0; i < 3; ++i) sim_hooks.count_player_kill(player, player);
    }
    if (p->flags & THING_FLAG_IN_VEHICLE) {
        // Looked up while p->vehicle still names it, so the steps after leaving the chain do not
        // depend on that field.
        Thing* v = vehicle_at(p->vehicle);
        leave_vehicle_chain(p);
        if (p->state != ST_DEAD) kill_person(p, kOrdinaryDeath);
        p->flags |= THING_FLAG_HIDDEN;
        if (v != nullptr && v->state != ST_DEAD) {
            // Recorded before the vehicle is destroyed, so the person's index is in place when
            // that code runs.
            v->previous_target = p->index;
            vehicle_destroyed(v);
        }
        return;
    }
    // The blast is centred 10 map units above the person's position; positions carry 8 fraction
    // bits.
    const int32_t x = p->x, y = p->y + (10 << 8), z = p->z;
    // Level 1 gets no explosion here, only the blast sprite below.
    if (level == 2) create_explosion(x, y, z, 20);
    if (level == 3) create_explosion(x, y, z, 10);
    const int16_t blast = spawn_blast_sprite(x >> 8, y >> 8, z >> 8);
    if (blast == 0) return;
    sim_hooks.play_sound_at(blast, kSelfDestructSample, 127, 64, 100, 0, kPlayRestart);
    SimpleThing* s = simple_thing_at(blast);
    s->frame_timer = 19;
    s->owner = static_cast<uint16_t>(p->leader);
    s->radius = -5;
    kill_person(p, kSelfDestructDeath);
}

void kill_leaving_players_agents(int32_t player) {
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a == nullptr) continue;
        if (!is_destroyed(*a)) {
            if (a->flags & THING_FLAG_IN_VEHICLE) {
                self_destruct(a);
            } else {
                kill_person(a, kOrdinaryDeath);
            }
        }
        // Cleared after the killing, so that code still finds the flags set. Agents already
        // destroyed lose them too.
        a->flags &= ~(THING_FLAG_SQUAD_MEMBER | THING_FLAG_PLAYER_AGENT);
    }
}
