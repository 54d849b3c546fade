/*
 * Throws aside a person struck by a vehicle, takes the shield, consciousness or life the blow
 * costs, and strikes people around an electric mine. A run-over goes through sidestep, stagger and
 * the shield test, then ends in a knock-out or, for an agent, in a loss of health; a fatal one is
 * credited to the driver. The mine calls find_nearest_target repeatedly and feeds each distance
 * back as the lower bound of the next search, so it needs no list of people already struck.
 */
#include "sim/vehicle_hits.h"

#include "shell/players.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"
#include "sim/blast.h"
#include "sim/damage_credit.h"
#include "sim/electric_arcs.h"
#include "sim/gas_effects.h"
#include "sim/passengers.h"
#include "sim/person_animations.h"
#include "sim/person_checks.h"
#include "sim/person_death.h"
#include "sim/person_frames.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "sim/vehicle_steering.h"

namespace {

constexpr uint8_t kHitEffectTurns = 9;
constexpr int16_t kShieldLoss = 35;
constexpr int16_t kAgentLoss = 200;
constexpr uint8_t kKindThatStands = 7;
constexpr uint32_t kNobody = 0xFFFFFFFF;
constexpr int32_t kConeHalfWidth = 200;
// In squared map units: 3121152, so an arc reaches just under 1767 units.
constexpr uint32_t kArcReachSq = 0x2FA000;
constexpr int32_t kArcs = 4;
constexpr int32_t kArcTurns = 4;
constexpr int32_t kDischargeRadius = -700;

// The driver (the vehicle's first passenger) is credited with a run-over agent.
void credit_driver(const Thing& victim, const Thing& vehicle) {
    if (!is_thing_index(vehicle.vehicle)) return;
    const Thing& driver = *thing_at(vehicle.vehicle);
    if (network_game) {
        if (is_player_agent(driver) && is_player_agent(victim))
            sim_hooks.count_player_kill(player_of(driver), player_of(victim));
        return;
    }
    if (driver.effective_group != player_group) return;
    // The side's own agent counts as lost, not as a kill.
    if (is_player_agent(victim) && victim.effective_group == player_group) return;
    const int32_t k = kill_class(victim.subtype);
    if (k >= 0) sim_hooks.count_class_kill(k);
}

// The blow's angle is that of the offset from the vehicle plus the vehicle's velocity turned by a
// quarter turn. stagger_direction keeps it in 256 steps, facing in 8 and turned half round: 512
// gives direction 64 and facing 6.
void stagger(Thing& p, const Thing& v) {
    const int32_t dx = (p.x >> 8) - (v.x >> 8), dz = (p.z >> 8) - (v.z >> 8);
    const int32_t a = compute_angle(dx + v.vz, -(dz - v.vx));
    p.effect_timer = kHitEffectTurns;
    p.stagger_direction = static_cast<uint8_t>(a / 8);
    p.facing = static_cast<uint8_t>(((a + 1024) / 256) & 7);
    // A second hit during the recoil must not overwrite the animation saved at the first.
    if (!(p.flags & THING_FLAG_RECOIL) && p.anim_kind != kAnimHit) p.prev_anim_kind = p.anim_kind;
    start_person_anim(&p, kAnimHit);
    p.shield = static_cast<int16_t>(p.shield - kShieldLoss);
    p.flags |= THING_FLAG_RECOIL;
}

// Groups from kPanicGroupShift up are folded back before the test; the check against 32 keeps the
// shift defined.
bool in_group_mask(uint8_t group, uint32_t mask) {
    int32_t g = group;
    if (g >= kPanicGroupShift) g -= kPanicGroupShift;
    return g < 32 && (mask & (1u << g));
}

bool within_cone(int32_t dx, int32_t dz, int32_t facing) {
    if (facing < 0) return true;
    // The difference is wrapped first, so directions 2040 and 10 count as 18 apart.
    const int32_t off = half_turn_2048(compute_angle(dx, -dz) - facing);
    return off >= -kConeHalfWidth && off <= kConeHalfWidth;
}

}  // namespace

void person_hit_by_vehicle(Thing* person, Thing* vehicle) {
    Thing& p = *person;
    const Thing& v = *vehicle;
    sidestep(&p, v.vx, v.vz, vehicle);
    stagger(p, v);
    if (p.shield > 0) {
        if (p.weapons & weapon_bit(WEAPON_ENERGY_SHIELD)) p.flags |= THING_FLAG_SHIELD_ON;
        return;
    }
    if (!is_player_agent(p)) {
        if (p.subtype != kKindThatStands) knock_out(&p);
        return;
    }
    p.health = static_cast<int16_t>(p.health - kAgentLoss);
    // An agent already dying or dead is not killed again, so its death is credited once.
    if (p.health > 0 || p.state == ST_DIEING || p.state == ST_DEAD) return;
    kill_person(&p, kFallDeath);
    credit_driver(p, v);
}

int16_t find_nearest_target(int32_t x, int32_t, int32_t z, uint32_t min_sq, uint32_t& best_sq,
                            int32_t facing, uint32_t group_mask) {
    best_sq = kNobody;
    int16_t best = 0;
    int32_t i = thing_lists[kPersonList];
    for (int32_t n = 0; n < kMaxPeopleWalked && is_thing_index(i); ++n) {
        const Thing& p = *thing_at(i);
        const int32_t dx = (p.x >> 8) - x, dz = (p.z >> 8) - z;
        const uint32_t d = static_cast<uint32_t>(dx * dx) + static_cast<uint32_t>(dz * dz);
        // Both distance bounds are strict: with min_sq 0 a person exactly on the point is passed
        // over, and of two equally near the first in the list wins.
        if (in_group_mask(p.effective_group, group_mask) && !(p.flags2 & THING_FLAG2_FROZEN) &&
            !(p.flags & THING_FLAG_DESTROYED) && within_cone(dx, dz, facing) && d > min_sq &&
            d < best_sq) {
            best = static_cast<int16_t>(i);
            best_sq = d;
        }
        i = p.type_list_next;
    }
    return best;
}

void electric_mine_discharge(int32_t x, int32_t y, int32_t z, int16_t owner) {
    uint32_t nearest = 0;
    for (int32_t arc = 0; arc < kArcs; ++arc) {
        uint32_t best = 0;
        const int16_t p = find_nearest_target(x, y, z, nearest, best, -1, kNobody);
        if (p != 0 && best < kArcReachSq) arc_to_person(x, y, z, thing_at(p), kArcTurns, owner);
        // When nobody is left, best comes back as 0xFFFFFFFF; no distance exceeds that, so the
        // remaining rounds find no one.
        nearest = best;
    }
    apply_blast(x, y, z, kDischargeRadius, 1, 0);
}
