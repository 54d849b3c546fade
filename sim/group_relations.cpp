// Who fights whom: the relation of two people by their groups' masks, and the panic of unarmed
// people at armed agents.
#include "sim/group_relations.h"

#include <cstdlib>

#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/distances.h"
#include "sim/group_relations_sets.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/weapon_table.h"

namespace {

constexpr int32_t kPanicSearch = 1536;
constexpr int32_t kPanicDistance = 1280;
constexpr int32_t kPanicSight = 0x190000;
constexpr int16_t kFleeMood = -64;
constexpr uint8_t kFleeTurns = 50;

// One bit for each group; the number must be 0 to 31, or the shift is undefined.
bool in_mask(uint32_t mask, int32_t group) {
    return (mask >> group) & 1u;
}

}  // namespace

// The tests run from strongest to weakest and the first match decides, so their order is the rule.
// Sharing a group or having a truce gives 0 even when the other is targeting the viewer. The masks
// are those of the viewer's group, so the answer can differ when the two are swapped.
int32_t group_relation(const Thing* viewer, const Thing* other) {
    if (viewer == nullptr || other == nullptr) return 0;
    const int32_t v = group_number(*viewer), o = group_number(*other);
    if (v == o) return 0;
    const Group& g = groups[v];
    if (in_mask(g.truce_groups, o)) return 0;
    if (other->PTARG == static_cast<uint32_t>(viewer->index)) return 5;
    // An agent whose mood is below the berserk limit treats everyone outside its own group and its
    // truces as an enemy.
    if (is_player_agent(*viewer) && viewer->mood < kBerserkMood) return 4;
    if (in_mask(g.enemy_groups, o)) return 4;
    if (in_mask(g.carrier_hostile_groups, o) && (other->weapons & kRelationCarriedWeapons))
        return 3;
    if (in_mask(g.armed_hostile_groups, o) && other->current_weapon != 0) return 2;
    // For a player's agent strangers still rate 1, so 0 is left for its own group and truces.
    return is_player_agent(*viewer) ? 1 : 0;
}

// Buildings are judged by their home group and others by the effective one. A disguise hides
// anyone but a building, and only the enemy mask counts here, not truces or weapons.
int32_t is_enemy_of(const Thing* viewer, const Thing* other) {
    if (viewer == nullptr || other == nullptr) return 0;
    if (other->type != THING_TYPE_BUILDING && (other->flags2 & THING_FLAG2_DISGUISED)) return 0;
    const uint8_t own =
        viewer->type == THING_TYPE_BUILDING ? viewer->home_group : viewer->effective_group;
    const uint8_t theirs =
        other->type == THING_TYPE_BUILDING ? other->home_group : other->effective_group;
    return in_mask(groups[own & kGroupNumberMask].enemy_groups, theirs & kGroupNumberMask);
}

int32_t current_weapon_range(const Thing* person) {
    return person == nullptr ? 0 : weapon_def(person->current_weapon).range * 256;
}

int32_t angle_between_points(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    // The z difference is taken the other way round from x, matching the negated dz in
    // start_fleeing.
    return compute_angle(x2 - x1, z1 - z2);
}

// (dx, dz) points the way to run, away from the threat. The crazy, burning, recoiling, stunned,
// persuaded and those in a hit animation are left alone, so a flight under way is not restarted.
void start_fleeing(int32_t dx, int32_t dz, Thing* p) {
    if (p == nullptr || is_crazy(*p) || (p->flags2 & THING_FLAG2_HIT_ANIM)) return;
    if (p->state == ST_PERSON_BURNING) return;
    if (p->flags & (THING_FLAG_RECOIL | THING_FLAG_STUNNED | THING_FLAG_PERSUADED)) return;
    const int32_t direction = compute_angle(dx, -dz);
    // Adding half a step rounds to the nearest of eight headings, and the mask wraps the circle of
    // 2048: 300 gives 1, and 1950 becomes 30 and gives 0.
    turn_person(p, static_cast<uint8_t>(((direction + 128) & 2047) >> 8));
    make_person_run(p);
    p->mood = kFleeMood;
    p->effect_timer = kFleeTurns;
    // Scales the circle of 2048 down to 256 steps to fit a byte.
    p->stagger_direction = static_cast<uint8_t>(direction / 8);
    // Fleeing is the stagger of the stunned, on the run.
    p->flags |= THING_FLAG_STUNNED;
    p->flags &= ~THING_FLAG_RECOIL;
}

int32_t panic_from_armed_agents(Thing* p) {
    if (p == nullptr) return 0;
    const int32_t own = group_number(*p);
    // Outside network games, a group that has a truce with the player's group does not fear the
    // agents.
    if (!network_game && in_mask(groups[own].truce_groups, player_groups[0] & kGroupNumberMask))
        return 0;
    const int32_t px = p->x >> 8, pz = p->z >> 8;
    Thing* nearest = nullptr;
    int32_t best = kPanicSearch;
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        if (!(active_players & (1u << player))) continue;
        for (int32_t slot = 0; slot < agent_count && slot < kAgentSlots; ++slot) {
            Thing* a = person_or_null(players[player].agents[slot]);
            if (a == nullptr || a->current_weapon == 0 || a->current_weapon == WEAPON_CLONE_SHIELD)
                continue;
            const int32_t d = quick_distance((a->x >> 8) - px, (a->z >> 8) - pz);
            // The strict comparison keeps the earlier of two agents at equal distance.
            if (d < best) {
                best = d;
                nearest = a;
            }
        }
    }
    // The search reaches further than the fear: a nearest agent at 1400 is found but causes no
    // panic.
    if (nearest == nullptr || best > kPanicDistance) return 0;
    // Sight is tested for the nearest agent alone; if that one is hidden, no other is tried.
    // Network games skip the test.
    if (!network_game && check_line_of_sight(p, nearest, kPanicSight, 1) == 0) return 0;
    // Own position less the agent's gives the way out: with the agent 100 to the east, dx is -100
    // and the person runs west. The result is 1 even if start_fleeing turns the person down.
    start_fleeing(px - (nearest->x >> 8), pz - (nearest->z >> 8), p);
    return 1;
}
