// The choice of a target: the nearest visible enemy of a directly controlled agent, and the
// scan by which every other armed person picks the first enemy it sees.
#include <cstdlib>

#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/square_root_angle.h"
#include "sim/group_relations.h"
#include "sim/group_relations_sets.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_reactions.h"
#include "sim/persuasion.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_table.h"

namespace {

// Angles run to 2048 a turn, so this covers about 35 degrees on either side of the dropped
// direction.
constexpr int32_t kKeptBehind = 200;

// Caps the squared limit at the largest int32_t: a reach of 2304 gives 5308416, while 46341 and
// more give 0x7FFFFFFF.
int32_t squared_limit(int64_t reach) {
    const int64_t squared = reach * reach;
    return static_cast<int32_t>(squared > 0x7FFFFFFF ? 0x7FFFFFFF : squared);
}

// The next link is read before the visit, so a visitor may relink its Thing, and the count ends a
// chain that loops. A visitor cannot stop the walk: one that wants a single hit must ignore the
// rest itself.
template <typename Visit>
void for_each_on_list(int list, Visit&& visit) {
    int32_t i = thing_lists[list];
    for (int32_t walked = 0; is_thing_index(i) && walked < kThingRecords; ++walked) {
        Thing* t = thing_at(i);
        const int32_t next = t->type_list_next;
        visit(t);
        i = next;
    }
}

// A working copy of a group's three hostility masks, one bit per group number, which a scan can
// change without touching the group's record. The first mask counts at all times, the second only
// against someone with a weapon in hand, the third only against someone owning one of
// kScanCarriedWeapons.
struct Masks {
    uint32_t enemies, armed, carriers;
    bool empty() const { return (enemies | armed | carriers) == 0; }
    bool hostile_to(const Thing& c) const {
        const int32_t g = group_number(c);
        return ((enemies >> g) & 1u) || (c.current_weapon != 0 && ((armed >> g) & 1u)) ||
               ((c.weapons & kScanCarriedWeapons) && ((carriers >> g) & 1u));
    }
};

// The person's group forgets its hostility towards the groups it is at truce with, for good.
Masks masks_without_truce(int32_t group) {
    Group& g = groups[group];
    g.enemy_groups &= ~g.truce_groups;
    g.armed_hostile_groups &= ~g.truce_groups;
    g.carrier_hostile_groups &= ~g.truce_groups;
    return {g.enemy_groups, g.armed_hostile_groups, g.carrier_hostile_groups};
}

// The range of the current weapon, or of the one the person would draw, in cells.
int32_t scan_range(Thing* p) {
    if (p->current_weapon != 0) return weapon_def(p->current_weapon).range;
    choose_best_weapon(p, kSpareWeaponDistance);
    const int32_t range = weapon_def(p->current_weapon).range;
    // Undoes the trial choice, so that measuring the range leaves the person with no weapon in
    // hand, as before.
    p->current_weapon = 0;
    return range;
}

// One of player 0's visible agents, taken in turn by the game turn and the person's index.
int32_t target_random_agent(Thing* p, int32_t limit, int32_t cone) {
    p->PTARG = 0;
    Thing* seen[kAgentSlots];
    int32_t count = 0;
    for (int32_t slot = 0; slot < agent_count && slot < kAgentSlots; ++slot) {
        Thing* a = person_or_null(players[0].agents[slot]);
        if (a != nullptr && is_targetable(*a) && check_line_of_sight(p, a, limit, cone) != 0)
            seen[count++] = a;
    }
    if (count == 0) return 0;
    // Needs no random draw: on turn 10, person 7 with three agents in sight takes 17 % 3, the
    // entry at 2.
    const uint32_t pick = (game_turn + static_cast<uint32_t>(p->index)) % count;
    attack_target(p, seen[pick]);
    sim_hooks.request_danger_music();
    return 1;
}

// The first visible follower of the agents whose group the person's group is hostile to.
int32_t target_hostile_follower(Thing* p, const Masks& m, int32_t limit, int32_t cone) {
    for (uint16_t n = 1; n < persuaded_count && n < kPersuadedPeople; ++n) {
        Thing* f = person_or_null(persuaded_people[n]);
        if (f == nullptr || f == p || !is_targetable(*f) || !m.hostile_to(*f)) continue;
        if (check_line_of_sight(p, f, limit, cone) == 0) continue;
        attack_target(p, f);
        return 1;
    }
    return 0;
}

}  // namespace

// Only reports the choice, as a Thing index or 0; the caller stores it.
int32_t find_best_target(Thing* p) {
    const int32_t limit = squared_limit((int64_t{weapon_def(p->current_weapon).range} + 1) * 256);
    int32_t best = 0, best_distance = 0;
    bool best_is_after_us = false;
    auto consider = [&](Thing* c) {
        if (c == p || (c->flags & THING_FLAG_DESTROYED) || group_relation(p, c) == 0) return;
        const int32_t d = check_line_of_sight(p, c, limit, 0);
        if (d == 0) return;
        const bool after_us = c->PTARG == static_cast<uint32_t>(p->index);
        // A later candidate must be strictly nearer to win, and even then it cannot displace one
        // that targets us unless it does so too. With the best at 900 and after us, a bystander at
        // 400 is refused; with a bystander at 400 as best, a pursuer at 900 is refused as well.
        if (best != 0 && (d >= best_distance || (best_is_after_us && !after_us))) return;
        best = c->index;
        best_distance = d;
        best_is_after_us = after_us;
    };
    for_each_on_list(kPersonList, consider);
    for_each_on_list(kMineList, consider);
    for_each_on_list(kTurretList, consider);
    return best;
}

// Attacks the first match and returns 1, or returns 0. Outside network games the player's agents
// and their followers are tried before the person list.
int32_t scan_for_target(Thing* p) {
    const int32_t own = group_number(*p);
    Masks m = masks_without_truce(own);
    const bool crazy = is_crazy(*p);
    if (crazy) m.enemies = 0xFFFFFFFFu;
    // Has to be read before PTARG is cleared further down, as it depends on whether there was a
    // target when the scan began.
    int32_t cone = crazy || p->PTARG == 0 ? 1 : 0;
    const int32_t range = scan_range(p);
    if (range == 0) return 0;
    int32_t bonus = 0;
    if (!is_player_agent(*p)) {
        // Player agents go on even with empty masks, since a berserk one needs no mask to find
        // someone hostile.
        if (m.empty()) return 0;
        const int32_t brain = (p->mods >> 9) & 7;
        // Extra cells of sight from three bits of mods: 0 to 3 count as they are, 4 to 7 give a
        // single cell. A range of 6 with a bonus of 2 reaches 8 * 256 = 2048 map units.
        bonus = brain >= 4 ? 1 : brain;
    }
    const int32_t limit = squared_limit(int64_t{range + bonus} * 256);
    if (p->TARG2 == 0) p->PTARG = 0;
    if (!network_game && !crazy) {
        const int32_t agents = player_groups[0] & kGroupNumberMask;
        if ((m.enemies >> agents) & 1u) {
            if (target_random_agent(p, limit, cone) || target_hostile_follower(p, m, limit, cone))
                return 1;
            // The agents' group has just been tried in vain, so the walk below no longer takes it
            // as an outright enemy; its bits in the other two masks still count.
            m.enemies &= ~(1u << agents);
            if (m.empty()) return 0;
        }
    }
    const bool berserk = (is_player_agent(*p) && p->mood < kBerserkMood) || crazy;
    if (berserk) cone = 1;
    int32_t found = 0;
    for_each_on_list(kPersonList, [&](Thing* c) {
        if (found != 0 || c == p) return;
        // Berserk makes everyone outside the own group hostile. A crazy person's mask has all bits
        // set, which lets in its own group too.
        const bool hostile = (berserk && group_number(*c) != own) || m.hostile_to(*c);
        if (!hostile || !is_targetable(*c) || check_line_of_sight(p, c, limit, cone) == 0) return;
        attack_target(p, c);
        found = 1;
    });
    return found;
}

// A destroyed target costs only the lock and PTARG keeps its index; a target out of reach or in
// the dropped direction loses both.
void check_kept_target(Thing* p) {
    Thing* t = live_thing(static_cast<int32_t>(p->PTARG));
    if (t == nullptr) return;
    if (t->flags & THING_FLAG_DESTROYED) {
        p->flags2 &= ~THING_FLAG2_TARGET_LOCKED;
        return;
    }
    const int32_t dx = (p->x >> 8) - (t->x >> 8), dz = (p->z >> 8) - (t->z >> 8);
    // The mask wraps the difference into 0 to 2047: facing 1 against an angle of 1900 gives -1644,
    // thus 404, which is kept. Differences below 200 or above 1847 drop the target.
    const int32_t diff = (p->facing * 256 - compute_angle(dx, -dz)) & 2047;
    const int64_t reach = get_weapon_range(p);
    const bool behind = diff < kKeptBehind || diff > 2047 - kKeptBehind;
    if (behind || int64_t{dx} * dx + int64_t{dz} * dz > reach * reach ||
        (t->flags2 & THING_FLAG2_RELINK_DELAY)) {
        p->PTARG = 0;
        p->flags2 &= ~THING_FLAG2_TARGET_LOCKED;
    }
}

void rescan_if_idle(Thing* p) {
    if (p->TARG2 != 0) return;
    const uint32_t aiming = THING_FLAG_PLAYER_AGENT | THING_FLAG_SAP;
    // The trigger stays set only when both flags are present; one of them alone is not enough.
    if ((p->flags & aiming) != aiming) p->flags &= ~THING_FLAG_TRIGGER;
    if (p->weapon_timer == 0) scan_for_target(p);
}
