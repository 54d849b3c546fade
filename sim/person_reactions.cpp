/*
 * Decides who flees and who fights back when a person is shot at, harmed or dying. Deaths and
 * shots each scan a square block of map cells and apply a visitor to the people there: timid ones
 * run away from the spot, and for shots, members of hostile groups go on to react_to_attacker.
 * That function filters out people who should hold still, notes the post to return to, and hands
 * over to attack_target, which sets the targets.
 */
#include "sim/person_reactions.h"

#include <initializer_list>

#include "nav/route_store.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"
#include "sim/cell_walk.h"
#include "sim/group_relations.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"

namespace {

constexpr int32_t kOnlookerSight = 0x400000;

// The kind it shows: a disguised person's disguise.
bool is_timid(const Thing& p) {
    return is_timid_kind((p.flags2 & THING_FLAG2_DISGUISED) ? p.apparent_kind : p.subtype);
}

uint8_t brain_level(const Thing& p) {
    // A three-bit field, 0 to 7: mods of 0x400 gives 2. Timid people flee only below 3.
    return static_cast<uint8_t>((p.mods >> 9) & 7);
}

// Calls the visitor for every person on the cells of a square block round the cell, the
// block clamped to the map. The visitors turn, scare and arm people but move nobody between
// cells, so the cells' lists are walked as they stand.
template <typename Visit>
void for_people_in_block(int32_t cell_x, int32_t cell_z, int32_t reach, Visit visit) {
    if (my_big_map == nullptr) return;
    // The block is half open: a reach of 5 covers the cells from 5 before to 4 after, ten a side.
    for (int32_t cx = cell_x - reach; cx < cell_x + reach; ++cx) {
        if (cx < 0 || cx >= kMapCells) continue;
        for (int32_t cz = cell_z - reach; cz < cell_z + reach; ++cz) {
            if (cz < 0 || cz >= kMapCells) continue;
            int32_t i = map_cell(cx, cz).mapwho_head;
            // The cap on steps ends the walk even if a cell's list loops back on itself.
            for (int32_t walked = 0; i != 0 && walked < kMaxCellWalk; ++walked) {
                const int32_t next = next_on_cell_list(i);
                if (is_thing_index(i) && thing_at(i)->type == THING_TYPE_PERSON) visit(thing_at(i));
                i = next;
            }
        }
    }
}

const Group* group_of(uint8_t g) {
    return g < kGroupCount ? &groups[g] : nullptr;
}

bool mask_has(uint32_t mask, uint8_t g) {
    // Groups from 32 up have no bit in the mask, and shifting that far would be undefined.
    return g < 32 && (mask & (1u << g));
}

bool protects_selected_leader(const Thing& p) {
    if (p.state != ST_PROTECT_PERSON || !is_thing_index(p.gotoTI)) return false;
    return (thing_at(p.gotoTI)->flags & THING_FLAG_SQUAD_MEMBER) != 0;
}

}  // namespace

void attack_target(Thing* p, Thing* target) {
    // Returning here keeps repeated hits from the same attacker from resetting the route and
    // timer.
    if (p->TARG2 == target->index) return;
    ensure_weapon_drawn(p);
    // Saved before PTARG is overwritten, and only when no TARG2 is held, so a second attacker does
    // not replace the original target.
    if (p->TARG2 == 0) p->previous_target = static_cast<int16_t>(p->PTARG);
    p->PTARG = static_cast<uint32_t>(target->index);
    p->TARG2 = target->index;
    if (!is_player_agent(*p)) {
        free_route(*p);
        // A range of 640 gives 9. A range of 32 gives -1, which falls back to 2, as does a result
        // above 100.
        const int32_t near = get_weapon_range(p) / 64 - 1;
        p->near_distance = static_cast<uint8_t>(near < 0 || near > 100 ? 2 : near);
    }
    p->state_timer = -1;
}

bool is_timid_kind(uint8_t kind) {
    return kind == 4 || kind == 5 || kind == 13 || kind == 14;
}

void react_to_attacker(Thing* p, int32_t attacker) {
    if (!is_thing_index(attacker)) return;
    Thing* a = thing_at(attacker);
    const bool crazy = (p->flags2 & THING_FLAG2_PANIC) != 0;
    // Squad members wait for orders and answer an attacker only when in panic.
    if ((p->flags & THING_FLAG_SQUAD_MEMBER) && !crazy) return;
    if (is_player_agent(*p) && p->mood >= -10 && p->mood <= 20 && protects_selected_leader(*p))
        return;
    if ((p->flags2 & THING_FLAG2_IGNORE_ENEMIES) || !(p->weapons & kFightingWeapons)) return;
    if (p->state == ST_PROTECT_PERSON && p->weapon_timer != 0) return;
    if (!is_player_agent(*p) && !(p->flags & THING_FLAG_IN_VEHICLE) && !crazy &&
        (p->TARG2 == 0 || p->PTARG == 0)) {
        // The post lives in vy: x in the high half, z in the low half.
        const auto post_x = static_cast<uint16_t>(p->x >> 8);
        const auto post_z = static_cast<uint16_t>(p->z >> 8);
        // The post is noted before attack_target fills both targets, so a fight already under way
        // does not move it. Map point x 0x12, z 0x34 packs to 0x00120034.
        p->vy = static_cast<int32_t>((uint32_t{post_x} << 16) | post_z);
        p->flags |= THING_FLAG_RETURN_TO_POST;
    }
    attack_target(p, a);
}

void scare_onlookers(Thing* p) {
    for_people_in_block(p->x >> 16, p->z >> 16, 5, [&](Thing* o) {
        if (o == p || !is_timid(*o) || brain_level(*o) >= 3) return;
        if (o->flags & (THING_FLAG_DESTROYED | THING_FLAG_RECOIL | THING_FLAG_PERSUADED)) return;
        if (o->flags2 & THING_FLAG2_IGNORE_ENEMIES) return;
        if (check_line_of_sight(o, p, kOnlookerSight, 1) == 0) return;
        // The vector runs from the dying person to the onlooker, so it points away from the death.
        start_fleeing((o->x >> 8) - (p->x >> 8), (o->z >> 8) - (p->z >> 8), o);
    });
}

void alert_people_at(int32_t x, int32_t, int32_t z, Thing* shooter) {
    const uint8_t shooter_group = shooter->effective_group;
    for_people_in_block(x >> 8, z >> 8, 4, [&](Thing* o) {
        if (o->flags & THING_FLAG_DESTROYED || is_player_agent(*o)) return;
        const Group* g = group_of(o->effective_group);
        if (is_timid(*o) && brain_level(*o) < 3 && !(o->flags2 & THING_FLAG2_IGNORE_ENEMIES)) {
            if (g == nullptr || !mask_has(g->truce_groups, shooter_group))
                start_fleeing((o->x >> 8) - x, (o->z >> 8) - z, o);
            // Timid people stop here whether or not they fled, so they do not join the fight.
            return;
        }
        if (g == nullptr || o->effective_group == shooter_group) return;
        // A truce is tested before the hostile masks, so it wins when a group appears in both.
        if (mask_has(g->truce_groups, shooter_group)) return;
        const uint32_t hostile =
            g->enemy_groups | g->armed_hostile_groups | g->carrier_hostile_groups;
        if (mask_has(hostile, shooter_group)) react_to_attacker(o, shooter->index);
    });
}
