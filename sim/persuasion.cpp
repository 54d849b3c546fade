// Persuasion: the search for a person the persuader can take, the two ways of taking a follower
// (by weapon, onto the followers' list, and by a script's persuader, off it) and the release.
#include "sim/persuasion.h"

#include <algorithm>
#include <cstring>

#include "nav/route_store.h"
#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/map_grid.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/thing_pools.h"
#include "shell/world_state.h"
#include "sim/damage_credit.h"
#include "sim/distances.h"
#include "sim/group_counts.h"
#include "sim/group_relations_sets.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_table.h"

// Finds people who can be taken over, ties them to a leader and lets them go again.
// find_persuasion_target searches the cells around the persuader and prices the candidate;
// persuade_target and persuade_person do the taking through join_leader, and release_follower
// undoes it. Points link these steps: each taking adds the follower's value to the leader's
// persuasion, against which the next candidate's need is measured, and a release takes it off.
// Only persuade_target enters followers in persuaded_people, whose live entries run from 1 to
// persuaded_count - 1.
uint16_t persuaded_people[kPersuadedPeople] = {};
uint16_t persuaded_count = 1;

namespace {

// Three cells each way from the persuader's own, a square of 7 by 7.
constexpr int32_t kPersuadeSearchCells = 3;
// A bound on the steps through one cell's chain, so that a chain linked into a ring cannot hang
// the search.
constexpr int32_t kCellWalk = 700;
constexpr int32_t kHeightWindow = 154;
constexpr int16_t kUnpersuadable = 9999;
constexpr int32_t kAgentCostStep = 30, kAgentCostCap = 600;
constexpr uint16_t kPersuadeSample = 20, kReleaseSample = 19;
constexpr int16_t kFollowerAnimTimer = 48;
constexpr uint32_t kTakenOver = THING_FLAG_BURNING;  // while the persuasion animation runs
constexpr uint32_t kDroppedOnPersuasion = THING_FLAG_RETURN_TO_POST | THING_FLAG_TRIGGER |
                                          THING_FLAG_STRAY | THING_FLAG_STUNNED |
                                          THING_FLAG_HELPING;

int32_t brain_level(const Thing& t) {
    // Three bits, from bit 9 up: a mods value of 2560 is level 5.
    return (t.mods >> 9) & 7;
}

// The person's own kind, also under a clone shield; a number past the table reads as none.
int32_t own_kind(const Thing& t) {
    // While the disguise is on, subtype is the false kind; using it would change the person's
    // price and points with the disguise.
    const int32_t kind = (t.flags2 & THING_FLAG2_DISGUISED) ? t.apparent_kind : t.subtype;
    return kind < kPersonKindCount ? kind : -1;
}

int16_t persuade_value(const Thing& t) {
    const int32_t kind = own_kind(t);
    return kind < 0 ? 0 : person_kinds[kind].persuade_value;
}

// The persuasion points a persuader needs to take the person.
int32_t persuasion_need(const Thing& t) {
    const int32_t kind = own_kind(t);
    if (kind < 0) return kUnpersuadable;
    switch (brain_level(t)) {
        case 4:
            // At level 4 the cost of kind 1 applies, whatever the person's own kind.
            return person_kinds[1].persuade_cost;
        case 5:
            return kUnpersuadable;
        default:
            return person_kinds[kind].persuade_cost;
    }
}

bool can_take(const Thing& p, const Thing& t, int32_t mode, int32_t need, int32_t cost,
              int32_t reach) {
    const bool soul_gun = mode == 2;
    if (t.type != THING_TYPE_PERSON || &t == &p) return false;
    // kTakenOver is the burning flag, so people on fire are refused along with those in the midst
    // of being persuaded.
    const uint32_t gone = THING_FLAG_DESTROYED | THING_FLAG_PERSUADED | kTakenOver;
    if ((t.flags & gone) && !soul_gun) return false;
    if (soul_gun && (t.flags2 & THING_FLAG2_ORBED)) return false;
    // Kind 2 is refused to mode 0 only; the other modes may take it.
    if (own_kind(t) == 2 && mode == 0) return false;
    // The soul gun needs neither points nor a victim of another group.
    if (!soul_gun && (need > p.persuasion || group_number(t) == group_number(p))) return false;
    if (t.current_weapon == WEAPON_HAND2HAND_TASER || p.weapon_energy < cost) return false;
    // A persuader under orders to persuade one person takes nobody else on the way.
    if (!soul_gun && p.state == ST_PERSUADE_PERSON && t.index != p.gotoTI) return false;
    const int32_t dy = (t.y >> 8) - (p.y >> 8);
    if (dy < -kHeightWindow || dy > kHeightWindow) return false;
    return quick_distance((t.x >> 8) - (p.x >> 8), (t.z >> 8) - (p.z >> 8)) < reach;
}

// The mission's tally, kept for the local player's agents in a game of one station, by the
// classes of the kill tally; in a network game for every player, on every station.
void count_persuasion(const Thing& leader, const Thing& follower, int32_t delta) {
    if (network_game && is_player_agent(leader))
        sim_hooks.count_player_persuasion(comcur_player(leader.comcur), delta);
    if (network_game || !is_player_agent(leader) || group_number(leader) != player_group) return;
    const int32_t kind = own_kind(follower);
    const int32_t k = kind < 0 ? -1 : kill_class(static_cast<uint8_t>(kind));
    // A kind outside the tally's classes is not counted at all, while kind 1 is counted twice, in
    // its own counter and in its class.
    if (k < 0) return;
    if (kind == 1) sim_hooks.count_persuasion(kKindOneCounter, delta);
    sim_hooks.count_persuasion(k, delta);
}

// What both ways of persuading do to the new follower.
void join_leader(Thing& t, const Thing& leader) {
    t.PTARG = 0;
    // Only a starting state: persuade_target sets ST_PERSUADED afterwards, so it must call this
    // first.
    t.state = ST_NONE;
    t.leader = leader.index;
    t.state_timer = -1;
    t.think_timer = 3;
    t.wti = 5;
    t.effect_timer = 5;
    t.shove_count = 0;
    // home_group is left alone; release_follower needs it to send the person back.
    t.effective_group = leader.effective_group;
}

void lose_energy(Thing& p, int32_t cost) {
    p.weapon_energy = static_cast<int16_t>(std::max(0, p.weapon_energy - cost));
}

void add_persuaded(const Thing& t, int32_t delta) {
    // Counted under the home group, because effective_group is already the leader's by now.
    GroupCount* g = group_count_of(t.home_group);
    if (g == nullptr) return;
    if (delta > 0) {
        ++g->persuaded;
    } else if (g->persuaded > 0) {
        --g->persuaded;
    }
}

void forget_as_target(const Thing& follower) {
    const Player& local = local_player_record();
    for (int32_t slot = 0; slot < kAgentSlots; ++slot) {
        Thing* a = person_or_null(local.agents[slot]);
        if (a == nullptr) continue;
        // Agents still aiming at the person would otherwise go on attacking their new follower.
        if (a->PTARG == static_cast<uint32_t>(follower.index)) a->PTARG = 0;
        if (a->TARG2 == follower.index) a->TARG2 = 0;
    }
}

}  // namespace

int32_t find_persuasion_target(Thing* p, int32_t mode, int32_t* cost) {
    if (cost != nullptr) *cost = 0;
    if (p == nullptr || my_big_map == nullptr) return 0;
    const int32_t reach =
        weapon_def(WEAPON_PERSUADERTRON).range * 128 * (brain_level(*p) + 1) + 192;
    const int32_t pcx = p->x >> 16, pcz = p->z >> 16;
    for (int32_t cx = pcx - kPersuadeSearchCells; cx <= pcx + kPersuadeSearchCells; ++cx) {
        if (cx < 1 || cx >= kMapCells) continue;
        for (int32_t cz = pcz - kPersuadeSearchCells; cz <= pcz + kPersuadeSearchCells; ++cz) {
            if (cz < 1 || cz >= kMapCells) continue;
            int32_t i = map_cell(cx, cz).mapwho_head;
            for (int32_t walked = 0; i != 0 && walked < kCellWalk; ++walked) {
                // Simple things share the chain with people; they are stepped over but count
                // towards the limit.
                if (is_simple_thing_index(i)) {
                    i = simple_thing_at(i)->mapwho_next;
                    continue;
                }
                // An index of neither sort ends this cell's chain, and the search goes on with the
                // next cell.
                if (!is_thing_index(i)) break;
                Thing& t = *thing_at(i);
                i = t.mapwho_next;
                const int32_t need = persuasion_need(t);
                int32_t price = 0;
                if (is_player_agent(*p)) {
                    // A need of 4 costs 150, and from 19 up the cap of 600 applies. Anyone but a
                    // player agent persuades for nothing.
                    price = std::min((need + 1) * kAgentCostStep, kAgentCostCap);
                    // Written for each candidate before it is tested, so after a result of 0 it
                    // may hold the price of a refused one.
                    if (cost != nullptr) *cost = price;
                }
                // The first match in cell order wins, not the nearest.
                if (can_take(*p, t, mode, need, price, reach)) return t.index;
            }
        }
    }
    return 0;
}

void persuade_target(Thing* t, Thing* p, int32_t cost) {
    if (t == nullptr || p == nullptr || is_player_agent(*t) || t->state == ST_DEAD) return;
    // A full list refuses the follower rather than lose track of it.
    if (persuaded_count >= kPersuadedPeople) return;
    sim_hooks.play_sound_at(t->index, kPersuadeSample, 127, 64, 100, 0, kPlayRestart);
    free_route(*t);
    make_person_walk(t);
    lose_energy(*p, cost);
    join_leader(*t, *p);
    t->TARG2 = 0;
    // THING_FLAG_PERSUADED is not set here. Until it is, kTakenOver makes can_take refuse the
    // person to a second persuader.
    t->flags |= kTakenOver | THING_FLAG_LOST;
    t->flags &= ~kDroppedOnPersuasion;
    make_person_walk(t);
    t->help_call = 0;
    p->persuasion = static_cast<int16_t>(p->persuasion + persuade_value(*t));
    // A hit animation in progress is left to play out.
    if (!(t->flags2 & THING_FLAG2_HIT_ANIM)) {
        t->anim_base = animation_base_of(kFollowerAnimation);
        t->frame = anim_start(kFollowerAnimation);
        t->frame_timer = t->frame_period = kFollowerAnimTimer;
    }
    // The check for a full list keeps this index at 399 or below, so at most 399 followers are
    // listed.
    persuaded_people[persuaded_count++] = static_cast<uint16_t>(t->index);
    t->state = ST_PERSUADED;
    add_persuaded(*t, 1);
    // A network game's tally counts every player's persuasions on every station; the local
    // agents' targets are the station's own.
    if (network_game) {
        count_persuasion(*p, *t, 1);
        return;
    }
    if (!is_player_agent(*p) || group_number(*p) != player_group) return;
    count_persuasion(*p, *t, 1);
    forget_as_target(*t);
}

// Takes the target already chosen in PTARG, with no test of points, range or energy. Unlike
// persuade_target it sets THING_FLAG_PERSUADED at once and adds neither a list entry nor a mission
// count.
void persuade_person(Thing* p, int32_t cost) {
    if (p == nullptr) return;
    Thing* t = person_or_null(static_cast<int32_t>(p->PTARG));
    if (t == nullptr || is_player_agent(*t) || t->state == ST_DEAD) return;
    sim_hooks.play_sound_at(p->index, kPersuadeSample, 127, 64, 100, 0, kPlayRestart);
    free_route(*t);
    make_person_walk(p);
    lose_energy(*p, cost);
    join_leader(*t, *p);
    t->flags |= THING_FLAG_PERSUADED;
    p->persuasion = static_cast<int16_t>(p->persuasion + persuade_value(*t));
    add_persuaded(*t, 1);
}

void release_follower(Thing* f) {
    if (f == nullptr) return;
    uint16_t* end = persuaded_people + std::min<int32_t>(persuaded_count, kPersuadedPeople);
    uint16_t* at = std::find(persuaded_people + 1, end, static_cast<uint16_t>(f->index));
    // Not being found is normal for a follower taken by persuade_person; the rest of the release
    // still applies.
    if (at != end) {
        // Closes the gap and keeps the order: with entries 7, 9, 12 and a count of 4, releasing 9
        // leaves 7, 12, 0 and a count of 3.
        std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * sizeof *at);
        *(end - 1) = 0;
        --persuaded_count;
    }
    sim_hooks.play_sound_at(f->index, kReleaseSample, 127, 64, 100, 0, kPlayRestart);
    // A follower whose leader record is gone has no points to give back.
    Thing* leader = person_or_null(f->leader);
    if (leader != nullptr)
        leader->persuasion = static_cast<int16_t>(leader->persuasion - persuade_value(*f));
    f->effective_group = f->home_group;
    f->flags &= ~THING_FLAG_PERSUADED;
    f->flags |= THING_FLAG_RESTART_COMMAND | THING_FLAG_LOST;
    f->state = ST_NONE;
    add_persuaded(*f, -1);
    if (leader != nullptr) count_persuasion(*leader, *f, -1);
}

void register_persuasion_world_state() {
    // A level start counts them from 1 again; the list past the count keeps the earlier game's.
    register_world_variable("persuaded_people", persuaded_people, sizeof persuaded_people, nullptr,
                            LevelStart::kLeavesSome);
    // The count must restart at 1: from 0 the next follower would land in entry 0, where
    // release_follower does not look.
    register_world_variable("persuaded_count", &persuaded_count, sizeof persuaded_count,
                            [](std::span<uint8_t>) { persuaded_count = 1; });
}
