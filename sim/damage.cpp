/*
 * Applies a hit according to what it struck. damage_thing sorts the victim by index, state and
 * type, and passes a hit on someone inside a vehicle to that vehicle. For a person on foot the
 * order is truce, skin reduction, reactions, shield, health and then death, with the kill credited
 * last. Vehicles, turrets, buildings, scenery and mines each have their own scaling and their own
 * call for when health runs out. Arithmetic on health and shields goes through clamp16, so large
 * hits saturate.
 */
#include "sim/damage.h"

#include <algorithm>

#include "nav/road_vehicle_fields.h"
#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/anim_frames.h"
#include "sim/building_behaviours.h"
#include "sim/building_collapse.h"
#include "sim/damage_credit.h"
#include "sim/group_help.h"
#include "sim/mech.h"
#include "sim/person_animations.h"
#include "sim/person_death.h"
#include "sim/person_frames.h"
#include "sim/person_reactions.h"
#include "sim/projectiles.h"
#include "sim/scenery_destruction.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_wrecks.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kBodyHitSample = 57;
constexpr uint8_t kBodyHitSubState = 26;
constexpr int16_t kShieldCap = 1024;
constexpr uint8_t kVehicleFlash = 5;
constexpr uint8_t kShieldFlash = 4;
// Eight entries to suit the & 7 in play_pain_sound; 11, 26 and 41 appear twice and so come up
// twice as often as 42 and 43.
constexpr uint16_t kPainSamples[8] = {11, 26, 41, 42, 43, 11, 26, 41};
constexpr uint16_t kHighPainSamples[2] = {12, 27};

void play_once_at(int32_t owner, uint16_t sample, uint8_t mode) {
    sim_hooks.play_sound_at(owner, sample, 127, 64, 100, 0, mode);
}

bool real_group(int32_t g) {
    return g >= 0 && g < kGroupCount;
}

// Whether group b is in the truce mask of group a.
bool holds_truce_with(int32_t a, int32_t b) {
    return real_group(a) && (groups[a].truce_groups & (1u << (b % 32))) != 0;
}

int32_t damage_scenery(int32_t index, int16_t amount) {
    SimpleThing& s = *simple_thing_at(index);
    if (s.type != THING_TYPE_SCENERY) return 0;
    if (s.flags & THING_FLAG_BURNING) return kHitIgnored;
    s.strength = clamp16(s.strength - amount);
    if (s.strength <= 0) destroy_scenery(static_cast<int16_t>(index));
    return kSceneryHit;
}

// The reductions stack. A minigun hit of 80 on a mech becomes 20, then 10, and the final halving
// takes 5 from health.
int32_t damage_vehicle(Thing& v, int32_t amount, int32_t attacker, uint8_t kind) {
    if (v.flags & THING_FLAG_DESTROYED) return 0;
    v.flags |= THING_FLAG_AT_VEHICLE;
    if (v.subtype == VEHICLE_HOVER) amount >>= 1;
    if (v.subtype == VEHICLE_MECH) amount >>= 2;
    play_once_at(v.index, kHitSample, 1);
    if (kind == DAMAGE_UZI || kind == DAMAGE_MINIGUN) amount >>= 1;
    v.health = clamp16(v.health - amount / 2);
    v.shield_flash = kVehicleFlash;
    if (v.health > 0) return amount / 2;
    v.previous_target = static_cast<int16_t>(attacker);
    // Set before the destruction calls, so a further hit that reaches this vehicle during them
    // stops at the first test.
    v.flags |= THING_FLAG_DESTROYED;
    if (v.subtype == VEHICLE_MECH) {
        destroy_mech(&v);
    } else {
        vehicle_destroyed(&v);
        play_once_at(v.index, kWreckSample, 1);
    }
    return v.health;
}

// A turret's amount is halved once for the result and again for its health: a hit of 40 returns 20
// and costs 10. It explodes at 0 health, while other buildings go through damage_building and fall
// only below 0.
int32_t damage_turret_or_building(Thing& b, int32_t amount, int32_t attacker) {
    if (Thing* a = live_thing(attacker)) a->flags3 |= THING_FLAG3_CLOSE_IN;
    if (b.subtype == BUILDING_GUN_TURRET) {
        amount >>= 1;
        b.flags |= THING_FLAG_AT_VEHICLE;
        if (b.flags & THING_FLAG_DESTROYED) return amount;
        b.health = clamp16(b.health - amount / 2);
        b.shield_flash = kVehicleFlash;
        if (b.health <= 0) explode_building(&b);
        return amount;
    }
    damage_building(&b, clamp16(amount));
    return amount;
}

// A body lying dead jerks under further hits.
void hit_dead_body(Thing& p, uint8_t kind) {
    // A body in any other animation is left as it is.
    if (p.anim_kind != kLyingAnimKind) return;
    if (kind == DAMAGE_FALL) {
        start_person_anim(&p, kFallDeath);
        p.frame_timer = p.frame_period = 16;
    } else if (kind == DAMAGE_UZI || kind == DAMAGE_MINIGUN || kind == DAMAGE_SPARE_8 ||
               kind == DAMAGE_GROUND_COLLAPSE) {
        // Bullets and ground collapse only step the body on by one frame, and skip the state reset
        // below that goes with a newly started animation.
        p.frame = next_anim_frame(p.frame);
        return;
    } else {
        p.anim_kind = kOrdinaryDeath;
        p.anim_base = animation_base_of(kBodyHitAnimation);
        p.frame = anim_start(kBodyHitAnimation);
        p.frame_timer = p.frame_period = 16;
        play_once_at(p.index, kBodyHitSample, 3);
    }
    p.sub_state = kBodyHitSubState;
    p.two_handed = 0;
    p.shot_effect = 0;
}

// Skin 1 halves bullets and takes a quarter off a ground collapse, so 40 becomes 20 or 30; skin 3
// halves energy hits. A fall is reduced by neither.
int32_t skin_reduced(int32_t amount, uint8_t kind, int32_t skin) {
    switch (kind) {
        case DAMAGE_UZI:
        case DAMAGE_MINIGUN:
        case DAMAGE_SPARE_8:
            return skin == 1 ? amount >> 1 : amount;
        case DAMAGE_ELECTRIC_BOLT:
        case DAMAGE_SPARE_3:
        case DAMAGE_LASER:
        case DAMAGE_ELECTRIC_SHOCK:
            return skin == 3 ? amount >> 1 : amount;
        case DAMAGE_GROUND_COLLAPSE:
            return skin == 1 ? amount * 3 / 4 : amount;
        default:
            return amount;
    }
}

uint8_t death_kind(uint8_t kind) {
    switch (kind) {
        case DAMAGE_ELECTRIC_BOLT:
        case DAMAGE_SPARE_3:
        case DAMAGE_LASER:
        case DAMAGE_ELECTRIC_SHOCK:
            return kOrdinaryDeath;
        case DAMAGE_FALL:
        case DAMAGE_SPARE_8:
            return kFallDeath;
        default:
            return kBlastDeath;
    }
}

// The victim's group and the attacker's become enemies, and the victim calls for help.
void answer_attack(Thing& p, Thing& a, uint8_t kind) {
    if (kind == DAMAGE_ELECTRIC_SHOCK || holds_truce_with(a.effective_group, p.effective_group))
        return;
    // A hit counts as provocation when it comes from a squad member, or from an attacker that is
    // aiming at this very victim and is not off the mapwho. A stray shot from anyone else changes
    // no group's enemies.
    const bool provoked =
        (a.flags & THING_FLAG_SQUAD_MEMBER) ||
        (a.PTARG == static_cast<uint32_t>(p.index) && !(a.flags2 & THING_FLAG2_OFF_MAPWHO));
    const int32_t vg = p.effective_group, ag = a.effective_group;
    if (!provoked || !real_group(vg) || !real_group(ag) || vg == ag) return;
    if (p.flags & THING_FLAG_PERSUADED) return;
    groups[vg].enemy_groups |= 1u << ag;
    // A first aid entry of 0 skips the call for help.
    if (groups[vg].aid_groups[0] != 0) call_for_help(&p, &a);
}

int32_t damage_person(Thing& p, int32_t amount, int32_t dx, int32_t dy, int32_t dz,
                      int32_t attacker, uint8_t kind) {
    Thing* a = live_thing(attacker);
    // Comes before everything else, so a hit under truce costs nothing and provokes no one. The
    // mask read is that of the attacker's group.
    if (a != nullptr && holds_truce_with(a->effective_group, p.effective_group)) return kHitIgnored;
    // A player agent who deliberately targets someone makes the victim's group an enemy of the
    // agent's own. Timid kinds are left out, and so are people hit by accident.
    if (a != nullptr && (a->flags & THING_FLAG_PLAYER_AGENT) &&
        a->PTARG == static_cast<uint32_t>(p.index) && real_group(a->effective_group) &&
        real_group(p.effective_group) && !is_timid_kind(p.subtype))
        groups[a->effective_group].enemy_groups |= 1u << p.effective_group;
    amount = skin_reduced(amount, kind, p.mods >> 12);
    if (a != nullptr && kind != DAMAGE_ELECTRIC_SHOCK && !(p.flags & THING_FLAG_SQUAD_MEMBER) &&
        !(p.flags & THING_FLAG_DESTROYED) && !(p.flags2 & THING_FLAG2_HIT_ANIM) &&
        !(a->flags2 & THING_FLAG2_OFF_MAPWHO))
        react_to_attacker(&p, attacker);
    // damage_thing has already turned away destroyed people, so this covers a victim destroyed
    // during the reaction above.
    if (p.flags & THING_FLAG_DESTROYED) return kHitIgnored;
    if (a != nullptr) answer_attack(p, *a, kind);
    const int32_t health_before = p.health;
    int32_t unheld = amount;
    if (p.flags & THING_FLAG_SHIELD_ON) {
        // The shield absorbs first and only the excess reaches health. With shield 30, health 100
        // and a hit of 50, the shield drops to -20, unheld is 20 and health ends at 80.
        p.shield = clamp16(p.shield - amount);
        p.shield_flash = kShieldFlash;
        if (p.shield >= 0) {
            p.shield = std::min(p.shield, kShieldCap);
            return 0;
        }
        unheld = -p.shield;
        // The shield is negative here, so adding it takes the excess off health.
        p.health = clamp16(p.health + p.shield);
    } else {
        if (p.effect_timer <= 1) play_pain_sound(p);
        p.health = clamp16(p.health - amount);
        // With the shield switched off, the hit drains its charge as well as the person's health.
        p.shield = clamp16(p.shield - amount);
    }
    if (p.health > 0) {
        // A recoil already playing is not restarted by further hits.
        if (!(p.flags2 & THING_FLAG2_HIT_ANIM)) start_hit_recoil(&p, dx, dy, dz, kind);
        return 0;
    }
    kill_person(&p, death_kind(kind));
    if (a != nullptr) credit_kill(p, attacker);
    return health_before + unheld;
}

}  // namespace

void play_pain_sound(const Thing& p) {
    const bool high = p.subtype == 3 || p.subtype == 5 || p.subtype == 13;
    // Picks by index and turn instead of drawing a random number, so the sound does not advance
    // the game's random sequence. Index 5 on turn 10 gives 15, hence entry 7 of the common table
    // or entry 1 of the high one.
    const uint32_t pick = static_cast<uint32_t>(p.index) + game_turn;
    const uint16_t sample = high ? kHighPainSamples[pick & 1] : kPainSamples[pick & 7];
    play_once_at(p.index, sample, 2);
}

int32_t damage_thing(int32_t victim, int16_t amount, int32_t dx, int32_t dy, int32_t dz,
                     int32_t attacker, uint8_t kind) {
    if (is_simple_thing_index(victim)) return damage_scenery(victim, amount);
    // No Thing at all takes no damage, like any other Thing that cannot be hurt.
    if (!is_thing_index(victim)) return 0;
    Thing& t = *thing_at(victim);
    if (t.flags & THING_FLAG_BURNING) return kHitIgnored;
    if (is_person(t)) {
        if (t.state == ST_PERSON_BURNING) return kHitIgnored;
        // Tested before the person's own dead and destroyed states: inside a vehicle only the
        // vehicle takes the hit, and the occupant's health is not touched here.
        if (t.flags & THING_FLAG_IN_VEHICLE) {
            if (!is_thing_index(t.vehicle) || thing_at(t.vehicle)->type != THING_TYPE_VEHICLE)
                return 0;
            return damage_vehicle(*thing_at(t.vehicle), amount, attacker, kind);
        }
        // Must precede the destroyed test, which would otherwise return before a dead body could
        // jerk.
        if (t.state == ST_DEAD) {
            hit_dead_body(t, kind);
            return kHitIgnored;
        }
        if (t.flags & THING_FLAG_DESTROYED) return kHitIgnored;
        return damage_person(t, amount, dx, dy, dz, attacker, kind);
    }
    switch (t.type) {
        case THING_TYPE_VEHICLE:
            return damage_vehicle(t, amount, attacker, kind);
        case THING_TYPE_BUILDING:
            return damage_turret_or_building(t, amount, attacker);
        case THING_TYPE_MINE:
            if (t.state == ST_DEAD) return 0;
            t.health = clamp16(t.health - amount);
            if (t.health <= 0) blow_up_sentry_gun(t);
            // A mine reports 0 even for the hit that blows it up.
            return 0;
        default:
            return 0;
    }
}
