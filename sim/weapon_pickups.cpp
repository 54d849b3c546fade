/*
 * Puts random weapons on the map and clears away old bodies and items. spawn_random_weapon draws a
 * weapon by tier from a weighted list, then either lays it on a free cell or turns a lying item of
 * lower rank into it. The two cull functions walk the lists of used records, and blow up and free
 * what they choose. The choices draw on game_random, so adding, dropping or reordering a draw
 * changes the results that follow.
 */
#include "sim/weapon_pickups.h"

#include <iterator>

#include "nav/corner_offsets.h"
#include "shell/animation_tables.h"
#include "shell/ground_height.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_checks.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"
#include "sim/explosions.h"
#include "sim/projectiles.h"

namespace {

// Indexed by weapon number, higher being better. Equal ranks do not outrank each other: weapons 5
// and 22 both have 14, so neither replaces the other.
constexpr uint8_t kWeaponPriority[32] = {0,  1, 2, 5, 6, 14, 19, 4, 8,  0, 13, 20, 18, 17, 16, 15,
                                         11, 0, 3, 0, 0, 0,  14, 0, 10, 9, 21, 7,  11, 17, 0,  0};

// A weapon's chance is its weight over the tier's total: tier 1 holds two entries of weight 2, so
// each comes up half the time.
struct WeightedWeapon {
    uint8_t weapon;
    uint8_t weight;
};
// In draw order; tier n admits the list up to its n-th tier end.
constexpr WeightedWeapon kWeightedWeapons[] = {
    {2, 2},   {18, 2}, {27, 3}, {7, 4},   {11, 6},  {10, 5}, {4, 4},  {3, 4},
    {8, 6},   {13, 8}, {12, 7}, {26, 10}, {15, 13}, {5, 13}, {6, 15}, {22, 8},
    {28, 13}, {21, 6}, {25, 5}, {16, 8},  {29, 8},  {17, 8},
};
// The number of list entries each tier (1 to 8) admits.
constexpr uint8_t kTierLength[9] = {0, 2, 5, 8, 11, 14, 18, 21, 22};

// Positions fall on quarter cells: draws of 0 to 479 become 16 to 495 quarters, which is cell 4 up
// to 123.75.
constexpr int32_t kCellDraws = 480, kCellDrawStart = 16, kCellDrawStep = 16384;
// The free-cell search gives up after this many draws; a full map places nothing.
constexpr int32_t kCellAttempts = 4096;
constexpr uint16_t kCullExplosion = 55;
constexpr int32_t kItemAgeLimit = 600, kYoungestCulled = 30;

bool is_valid_tier(uint8_t tier) {
    return tier >= 1 && tier <= 8;
}

void place_new_weapon(uint8_t weapon) {
    for (int32_t attempt = 0; attempt < kCellAttempts; ++attempt) {
        const int32_t x = (game_random() % kCellDraws + kCellDrawStart) * kCellDrawStep;
        const int32_t z = (game_random() % kCellDraws + kCellDrawStart) * kCellDrawStep;
        if (!is_cell_free_and_flat(x, z)) continue;
        const int32_t mx = x >> 8, mz = z >> 8;
        const int16_t item =
            create_item(mx, ground_height_at(mx, mz) >> 8, mz, kItemPicture, weapon);
        // The search ends at the first suitable cell even if no item could be made; only a mine
        // needs its radius and timer set as well.
        if (item != 0 && (weapon == WEAPON_ELECTRIC_MINE || weapon == WEAPON_EXPLOSIVE_MINE)) {
            SimpleThing* s = simple_thing_at(item);
            s->radius = kMineRadius;
            s->frame_timer = s->frame_period = kMineTimer;
        }
        return;
    }
}

void upgrade_lying_weapon(uint8_t weapon) {
    int16_t index = used_simple_thing_head;
    for (int32_t n = 0; n < simple_things_in_use && is_simple_thing_index(index); ++n) {
        SimpleThing* s = simple_thing_at(index);
        index = s->next;
        if (s->type != THING_TYPE_ITEM) continue;
        // Each item has one chance in four of being considered, so a pass may change nothing. The
        // first one that passes and ranks lower is changed, and the walk stops.
        if ((game_random() & 3) != 0) continue;
        if (!weapon_outranks(weapon, s->value)) continue;
        // The subtype keeps the old kind: mines and medikits are told apart by it.
        s->value = weapon;
        s->anim_base = item_anim_base(weapon);
        s->frame = anim_start(s->anim_base + 1u);
        return;
    }
}

}  // namespace

// Tier 1 totals 4 and tier 2 totals 17. The 0 for a bad tier must not be used as a divisor, which
// is why spawn_random_weapon checks the tier first.
uint16_t tier_weight(uint8_t tier) {
    if (!is_valid_tier(tier)) return 0;
    uint16_t total = 0;
    for (int i = 0; i < kTierLength[tier]; ++i) total += kWeightedWeapons[i].weight;
    return total;
}

// Takes the weights off r until it falls inside one. In tier 2, r = 6 drops to 4, then 2, which is
// below the third weight of 3, so weapon 27 is drawn. An r at or above the total gives 0.
uint8_t weighted_weapon(uint8_t tier, uint16_t r) {
    if (!is_valid_tier(tier)) return 0;
    for (int i = 0; i < kTierLength[tier]; ++i) {
        if (r < kWeightedWeapons[i].weight) return kWeightedWeapons[i].weapon;
        r = static_cast<uint16_t>(r - kWeightedWeapons[i].weight);
    }
    return 0;
}

void spawn_random_weapon(uint8_t tier, int32_t mode) {
    if (!is_valid_tier(tier)) return;
    const uint8_t weapon = weighted_weapon(tier, game_random() % tier_weight(tier));
    if (mode == 0) {
        place_new_weapon(weapon);
    } else if (mode == 1) {
        upgrade_lying_weapon(weapon);
    }
}

int32_t weapon_outranks(int32_t a, int32_t b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return 0;
    return kWeaponPriority[a] > kWeaponPriority[b] ? 1 : 0;
}

// Removes destroyed sentry guns and dead persons who are not player agents, each with one chance
// in four. Returns 1 only when the full count is reached; fewer removals, or a count of 0, give 0.
int32_t cull_dead_things(int32_t count) {
    int32_t removed = 0;
    int16_t index = used_thing_head;
    for (int32_t n = 0; n < things_in_use && is_thing_index(index); ++n) {
        Thing* t = thing_at(index);
        // Read before the Thing can be freed, since freeing takes it off the list being walked.
        index = t->next;
        if (!(t->flags & THING_FLAG_DESTROYED)) continue;
        // Drawn for every destroyed Thing met, even of a kind that is never culled; moving it
        // behind the kind test would shift the random sequence.
        const bool drawn = (game_random() & 3) == 0;
        const bool dead_person =
            is_person(*t) && !(t->flags & THING_FLAG_PLAYER_AGENT) && t->state == ST_DEAD;
        const bool sentry = t->type == THING_TYPE_MINE && t->subtype == kSentryGunKind;
        if (!drawn || !(dead_person || sentry)) continue;
        create_explosion(t->x, t->y, t->z, kCullExplosion);
        unlink_thing_from_mapwho(t);
        free_thing(t->index);
        if (++removed == count) return 1;
    }
    return 0;
}

int32_t cull_dropped_items(int32_t count) {
    // The more items lie about, the younger they may be culled: 100 items give an age of 500, and
    // from 570 on it stays at 30. It is fixed before the walk, so removals do not move it.
    int32_t minimum_age = kItemAgeLimit - items_on_ground;
    if (minimum_age < kYoungestCulled) minimum_age = kYoungestCulled;
    int32_t removed = 0;
    int16_t index = used_simple_thing_head;
    for (int32_t n = 0; n < simple_things_in_use && is_simple_thing_index(index); ++n) {
        SimpleThing* s = simple_thing_at(index);
        const int16_t self = index;
        index = s->next;
        if (s->type != THING_TYPE_ITEM) continue;
        // Medikits are spared half the time. The subtype is tested because an upgrade changes only
        // the value.
        if ((s->subtype == WEAPON_MEDI_1 || s->subtype == WEAPON_MEDI_2) && (game_random() & 1))
            continue;
        if (s->age < minimum_age) continue;
        create_explosion(s->x, s->y, s->z, kCullExplosion);
        unlink_from_mapwho(self);
        free_simple_thing(self);
        if (items_on_ground > 0) --items_on_ground;
        if (++removed == count) return 1;
    }
    return 0;
}
