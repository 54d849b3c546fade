/*
 * Builds up a charge in wti while the trigger is held and turns it into a shot when it is let go.
 * charge_or_release takes the energy for the turn, then calls either charge or release. charge may
 * drop the trigger itself, in which case the shot follows on the next call. release settles the
 * aim, the sounds and the reload time in weapon_timer, which store_timer also passes on for people
 * who run their own commands.
 */
#include "sim/person_weapon_charge.h"

#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "sim/person_checks.h"
#include "sim/person_death.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kLaserSound = 18, kBoltSound = 6, kBeamSound = 5, kDevastatorSound = 28;
constexpr int16_t kFullCharge = 15, kHumAt = 14, kLeastShot = 5, kStandStill = 6;

void play_charge_sound(const Thing& p, uint16_t sample, uint16_t rate) {
    sim_hooks.play_sound_at(p.index, sample, 127, 64, rate, 1, 3);
}

void stop_charge_sounds(const Thing& p) {
    sim_hooks.stop_sample(p.index, kChargeSound);
    sim_hooks.stop_sample(p.index, kChargedHum);
}

// The charge at which a person that is not a squad member lets go by itself.
int16_t charge_limit(const Thing& p) {
    const bool weak =
        2 * p.health < p.max_health || (p.flags & THING_FLAG_IN_VEHICLE) || (p.index % 4) != 0;
    if (!is_player_agent(p) && weak) return kLeastShot;
    // Each step of the three-bit field adds 4: 0 gives 4, 2 gives 12, and 3 would give 16 but is
    // held to 15.
    const int32_t limit = 4 + 4 * ((p.mods >> 9) & 7);
    return static_cast<int16_t>(limit > kFullCharge ? kFullCharge : limit);
}

void charge(Thing* p) {
    // The charging sound's rate climbs from 100 at wti 0 to 126 at 13; at 14 the hum takes over.
    // The RAP's steps of 2 from 0 also land on 14.
    if (p->wti == kHumAt) {
        sim_hooks.stop_sample(p->index, kChargeSound);
        sim_hooks.play_sound_at(p->index, kChargedHum, 127, 64, 100, 255, 3);
    } else {
        play_charge_sound(*p, kChargeSound, static_cast<uint16_t>(p->wti * 2 + 100));
    }
    p->wti = static_cast<int16_t>(p->wti + (p->current_weapon == WEAPON_RAP ? 2 : 1));
    const bool agent_at_point = is_player_agent(*p) && (p->flags & THING_FLAG_SAP);
    // Squad members and agents shooting at a point are left out: their charge is held until the
    // trigger is dropped elsewhere.
    if (!agent_at_point && !(p->flags & THING_FLAG_SQUAD_MEMBER) && p->wti >= charge_limit(*p))
        p->flags &= ~THING_FLAG_TRIGGER;
    // Without a target the RAP cannot save up a charge.
    if (p->current_weapon == WEAPON_RAP && p->PTARG == 0) p->wti = 0;
}

void store_timer(Thing* p) {
    if (runs_own_commands(*p)) set_agent_weapon_timer(p, p->weapon_timer);
}

void release(Thing* p) {
    int16_t extra = 0;
    if (p->wti < kLeastShot) {
        p->weapon_timer = p->wti;
        store_timer(p);
        // A short charge fires as 5 and pays the difference in reload time: letting go at 2 shoots
        // with 5 and reloads 3 turns longer.
        extra = static_cast<int16_t>(kLeastShot - p->wti);
        p->wti = kLeastShot;
    } else {
        // This value lasts just for a weapon the switch does not list; the listed ones set their
        // own timer.
        p->weapon_timer = static_cast<int16_t>(p->wti - 3);
    }
    aim_at_point(p);
    const uint8_t w = p->current_weapon;
    const auto reload = static_cast<int16_t>(extra + weapon_def(w).reload_time);
    switch (w) {
        case WEAPON_LASER:
            if (p->subtype == kSelfExploding) {
                p->weapon_timer = 1;
            } else {
                fire_laser_beam(p, p->wti);
                p->weapon_timer = reload;
            }
            stop_charge_sounds(*p);
            play_charge_sound(*p, kLaserSound, 100);
            break;
        case WEAPON_ELECTRIC_LASER:
            fire_electric_bolt(p, p->wti);
            stop_charge_sounds(*p);
            if (!(p->flags2 & THING_FLAG2_OFF_MAPWHO)) play_charge_sound(*p, kBoltSound, 100);
            p->weapon_timer = reload;
            break;
        case WEAPON_RAP: {
            // The RAP pays once here, while the other weapons pay turn by turn in
            // charge_or_release.
            const int32_t energy = p->weapon_energy - weapon_def(w).energy_cost;
            p->weapon_energy = static_cast<int16_t>(energy);
            p->weapon_timer = reload;
            stop_charge_sounds(*p);
            break;
        }
        case WEAPON_BEAM:
        case WEAPON_Q_DEVASTATOR:
            stop_charge_sounds(*p);
            play_charge_sound(*p, w == WEAPON_BEAM ? kBeamSound : kDevastatorSound, 100);
            p->weapon_timer = reload;
            break;
        default:
            break;
    }
    store_timer(p);
}

}  // namespace

void charge_or_release(Thing* p) {
    const uint8_t w = p->current_weapon;
    if (w != WEAPON_RAP) {
        if (p->wti <= kFullCharge) {
            p->weapon_energy = static_cast<int16_t>(p->weapon_energy - 8);
        } else {
            // A held full charge costs nothing more: charge raises 15 to 16, and the next call
            // brings it back here without taking energy, so no shot exceeds 15.
            p->wti = kFullCharge;
        }
    }
    p->shot_effect = w == WEAPON_LASER ? 2 : w == WEAPON_RAP ? 0 : 4;
    if (p->flags & THING_FLAG_TRIGGER) {
        charge(p);
        return;
    }
    release(p);
    p->flags &= ~THING_FLAG_FIRING;
    // A charge raised to 5 by release stays below this, so a quick shot does not make the person
    // stand still.
    if (p->wti >= kStandStill && w != WEAPON_RAP) p->flags |= THING_FLAG_STATIONARY;
}

void aim_at_point(Thing* p) {
    if (!(p->flags & THING_FLAG_SAP)) return;
    if (runs_own_commands(*p)) {
        const Player& owner = agent_player(*p);
        const int slot = p->comcur & 3;
        p->vx = owner.agent_aim_x[slot];
        p->vy = owner.agent_aim_y[slot];
        p->vz = owner.agent_aim_z[slot];
        // A negative timer makes the walks aim again, which replaces the point in vx and vz with a
        // step.
        p->state_timer = -1;
    } else if ((p->flags & THING_FLAG_PERSUADED) && is_thing_index(p->leader)) {
        const Thing* l = thing_at(p->leader);
        // A follower whose leader is no player agent keeps its present aim and timer.
        if (!is_player_agent(*l)) return;
        const Player& owner = agent_player(*l);
        aim_within_reach(p, owner.fire_point[0], owner.fire_point[1], owner.fire_point[2]);
        // The aim point lies in the walking step: a follower on the move must work its step out
        // again, as an agent does, or the point carries it off across the map.
        p->state_timer = -1;
    }
}
