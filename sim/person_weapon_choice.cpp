// Which carried weapon a person takes up, how far it reaches and how the person holds it.
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_actions.h"
#include "sim/person_frames.h"
#include "sim/vehicle_fields.h"
#include "sim/weapon_table.h"

namespace {

constexpr uint8_t kWaiting = 21;
constexpr int32_t kDrawDistance = 1280;
// Thrown, laid, used or protective: never chosen to fight with.
constexpr uint32_t kNeverChosen =
    (1u << (WEAPON_NUCLEAR_GRENADE - 1)) | (1u << (WEAPON_PERSUADERTRON - 1)) |
    (1u << (WEAPON_CRAZY_GAS - 1)) | (1u << (WEAPON_KNOCKOUT_GAS - 1)) |
    (1u << (WEAPON_AIR_STRIKE - 1)) | (1u << (WEAPON_RAZOR_WIRE - 1)) |
    (1u << (WEAPON_STASIS_FIELD - 1)) | (1u << (WEAPON_ENERGY_SHIELD - 1)) |
    (1u << (WEAPON_TIME_GUN - 1)) | (1u << (WEAPON_MEDI_1 - 1)) | (1u << (WEAPON_MEDI_2 - 1));

bool is_one_handed(uint8_t w) {
    return w == 1 || w == 5 || w == 7 || w == 22 || w == 24 || w == 25;
}

bool is_two_handed(uint8_t w) {
    return w == 2 || w == 3 || w == 4 || w == 8 || w == 15 || w == 17 || w == 20;
}

bool is_thrown(uint8_t w) {
    return w == WEAPON_NUCLEAR_GRENADE || w == WEAPON_CRAZY_GAS || w == WEAPON_KNOCKOUT_GAS;
}

// These two vehicle kinds bring a weapon of their own, which get_weapon_range measures in place of
// the carried one.
bool rides_armed_vehicle(const Thing& p) {
    if (!(p.flags & THING_FLAG_IN_VEHICLE) || !is_thing_index(p.vehicle)) return false;
    const Thing* v = thing_at(p.vehicle);
    return v->type == THING_TYPE_VEHICLE &&
           (v->subtype == VEHICLE_HOVER || v->subtype == VEHICLE_MECH);
}

}  // namespace

// Pose 1 is the aiming one that approach_thing asks for. A weapon in neither handed list ignores
// the pose, and a destroyed person keeps the kind it has. The call also writes two_handed for
// subtype 1, so it is more than a lookup.
uint8_t get_weapon_anim_kind(Thing* p, int32_t pose) {
    if (p->flags & THING_FLAG_DESTROYED) return p->anim_kind;
    const uint8_t w = p->current_weapon;
    const bool one = is_one_handed(w), two = is_two_handed(w);
    if (p->subtype == 1) p->two_handed = two ? 1 : 0;
    if (one) return pose == 1 ? 14 : pose == 2 ? 6 : 1;
    if (two) return pose == 1 ? 15 : pose == 2 ? 7 : 2;
    return p->state == ST_WAIT ? kWaiting : 0;
}

int32_t get_weapon_range(const Thing* p) {
    if (rides_armed_vehicle(*p)) return 512 * weapon_def(WEAPON_RAP).range;
    const uint8_t w = p->current_weapon;
    const int32_t range = weapon_def(w).range;
    // The three-bit field lengthens a throw: 0 gives 255 for each unit of range, nearly the usual
    // 256, and 3 gives 510.
    if (is_thrown(w)) return range * (((p->mods >> 3) & 7) + 3) * 85;
    return range * 256;
}

uint8_t weapon_reach(const Thing& p) {
    // In steps of 64, so 1280 becomes 20; ranges from 16384 up do not fit the byte.
    return static_cast<uint8_t>(get_weapon_range(&p) >> 6);
}

int32_t choose_best_weapon(Thing* p, int32_t distance) {
    // Weapon w is held in bit w - 1.
    uint32_t candidates = p->weapons & ~kNeverChosen;
    if (p->flags & THING_FLAG_PERSUADED) candidates &= ~(1u << (WEAPON_HAND2HAND_TASER - 1));
    uint8_t longest = 0, best = 0;
    int32_t count = 0;
    for (uint8_t w = 1; w <= 32; ++w) {
        if (!(candidates & (1u << (w - 1)))) continue;
        ++count;
        const WeaponDef& def = weapon_def(w);
        // Ties go to the lower weapon number, here and for damage below.
        if (longest == 0 || def.range > weapon_def(longest).range) longest = w;
        // The range must exceed the distance: at 1280 a range of 5 just fails and 6 passes. If
        // none passes, the longest one is taken.
        if (def.range * 256 > distance && (best == 0 || def.damage > weapon_def(best).damage))
            best = w;
    }
    // With nothing to choose from, the weapon in hand stays as it was.
    if (count == 0) return 0;
    p->current_weapon = best != 0 ? best : longest;
    return count;
}

void ensure_weapon_drawn(Thing* p) {
    if (p->state == ST_PERSON_BURNING || p->current_weapon != 0) return;
    choose_best_weapon(p, kDrawDistance);
    // The choice may have found nothing, and then the pose must not change.
    if (p->current_weapon != 0) start_person_anim(p, get_weapon_anim_kind(p, 0));
}
