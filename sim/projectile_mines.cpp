// Mines lying on the ground and the automatic sentry gun.
#include <algorithm>

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/blast_traces.h"
#include "sim/building_behaviours.h"
#include "sim/distances.h"
#include "sim/effect_sprites.h"
#include "sim/explosions.h"
#include "sim/person_actions.h"
#include "sim/person_weapon_use.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_hits.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace pf = projectile_fields;

namespace {

constexpr int16_t kAlarmAt = 60;
constexpr int16_t kFuseTurns = 7;
constexpr int16_t kLitInertTimer = 140;
constexpr uint16_t kAlarmSample = 38;
constexpr uint16_t kBlowsSample = 37;
// Matches the timer value at which update_blast_sprite goes off, so a mine's blast does its damage
// on its first update and skips the growing turns.
constexpr int16_t kMineBlastStart = 20;
constexpr uint32_t kBigBlastBits = 0x10000000 | 0x00080000;
constexpr int32_t kElectricReach = 512;
constexpr int16_t kFirstDischarge = -6;
constexpr int16_t kSecondDischarge = -11;
constexpr int16_t kSpent = -15;
constexpr int32_t kLineHeight = 20;

// Unlinks the mine while the index is still its own, then frees it; the count of items is kept
// from going below zero.
void remove_mine(SimpleThing& m) {
    unlink_from_mapwho(m.index);
    free_simple_thing(m.index);
    if (items_on_ground > 0) --items_on_ground;
}

void alarm_and_fuse(SimpleThing& m) {
    int16_t& timer = pf::mine_timer(m);
    if (timer == kAlarmAt) sim_hooks.play_sound_at(m.index, kAlarmSample, 127, 64, 100, 255, 1);
    // A lit fuse takes effect only once the arming delay is over, and it shortens a longer timer
    // but never lengthens a shorter one.
    if ((m.flags & kMineFuseLit) && timer > kFuseTurns && pf::mine_arming(m) == 0)
        timer = kFuseTurns;
}

void explosive_mine_turn(SimpleThing& m) {
    int16_t& timer = pf::mine_timer(m);
    // Runs before the count, so the alarm sees exactly 60 and a fuse cut to 7 is already counted
    // this turn: the mine blows on the seventh turn, this one included.
    alarm_and_fuse(m);
    if (--timer > 0) return;
    sim_hooks.stop_sample(m.index, kAlarmSample);
    const int16_t b = spawn_blast_sprite(m.x >> 8, m.y >> 8, m.z >> 8);
    if (b != 0) {
        SimpleThing& blast = *simple_thing_at(b);
        sim_hooks.play_sound_at(b, kBlastSample, 127, 64, 100, 0, 3);
        // The blast passes this owner on to apply_blast and to its fire ring.
        blast.source = m.source;
        blast.radius = 0;
        blast.frame_timer = kMineBlastStart;
        blast.flags &= ~kBigBlastBits;
    }
    // The mine goes even when no blast sprite could be made.
    remove_mine(m);
}

// Nobody of the owner's group nor of a group at truce with it is an enemy of the mine.
bool enemy_near(const SimpleThing& m) {
    // Scenery comes back as a negative index and so does not set the mine off.
    return find_hit_thing(m.x, m.y, m.z, kElectricReach, m.source, false, 0) > 0;
}

void electric_mine_turn(SimpleThing& m) {
    int16_t& timer = pf::mine_timer(m);
    if (timer > 0 && enemy_near(m)) timer = 0;
    alarm_and_fuse(m);
    if (timer > 0) return;
    sim_hooks.stop_sample(m.index, kAlarmSample);
    // Once triggered, the timer runs on below zero. Set to 0, it reaches -1 in the same turn,
    // discharges on the sixth and eleventh turns and removes the mine on the fifteenth.
    --timer;
    if (timer == kFirstDischarge || timer == kSecondDischarge)
        electric_mine_discharge(m.x >> 8, m.y >> 8, m.z >> 8, m.source);
    if (timer <= kSpent) remove_mine(m);
}

}  // namespace

void light_mine_fuse(SimpleThing& mine) {
    mine.flags |= kMineFuseLit;
    // update_mine returns on an inert mine before the fuse flag is looked at, so the mine needs a
    // running timer for the fuse to matter.
    if (pf::mine_timer(mine) == kInertMine) pf::mine_timer(mine) = kLitInertTimer;
}

void blow_up_sentry_gun(Thing& gun) {
    sim_hooks.play_sound_at(gun.index, kBlowsSample, 127, 64, 100, 0, 3);
    create_explosion(gun.x, gun.y, gun.z, kExplosionSmall);
    gun.state = ST_DEAD;
    gun.flags |= THING_FLAG_DESTROYED;
    gun.anim_base = kMineWreckAnimation;
    gun.frame = anim_start(kMineWreckAnimation);
}

void update_mine(SimpleThing* item) {
    SimpleThing& m = *item;
    // Comes before the inert test, so the arming delay runs down in an inert mine too.
    if (pf::mine_arming(m) > 0) --pf::mine_arming(m);
    if (pf::mine_timer(m) == kInertMine) return;
    if (m.subtype == WEAPON_EXPLOSIVE_MINE) {
        explosive_mine_turn(m);
    } else {
        electric_mine_turn(m);
    }
}

void update_mine(Thing* mine) {
    if (mine->subtype == kSentryGunKind) update_sentry_gun(mine);
}

void update_sentry_gun(Thing* gun) {
    Thing& g = *gun;
    if (g.flags & THING_FLAG_DESTROYED) return;
    if (g.weapon_timer > 3) g.weapon_timer = 0;
    use_person_weapon(gun);
    if (g.PTARG != 0) {
        const Thing* t = live_thing(static_cast<int32_t>(g.PTARG));
        const int32_t d =
            t == nullptr ? 0 : quick_distance((t->x >> 8) - (g.x >> 8), (t->z >> 8) - (g.z >> 8));
        // The gun's reach is a person's: the gun of a gun vehicle it rides reaches farther.
        if (t == nullptr || d > get_weapon_range(gun)) {
            // After a target is dropped, the search for a new one can begin next turn at the
            // earliest.
            g.PTARG = 0;
            g.TARG2 = 0;
        } else if (is_line_of_fire_clear(g.x >> 8, (g.y >> 8) + kLineHeight, g.z >> 8, t->x >> 8,
                                         (t->y >> 8) + kLineHeight, t->z >> 8)) {
            // use_person_weapon has already run this turn, so it can see this trigger next turn at
            // the earliest.
            g.flags |= THING_FLAG_TRIGGER;
            if (is_thing_index(g.vehicle)) thing_at(g.vehicle)->flags |= THING_FLAG_AT_VEHICLE;
        }
        return;
    }
    // Searches once in eight turns, spread out by index: gun 5 looks when the low three bits of
    // game_turn are 3.
    if (((game_turn + static_cast<uint32_t>(g.index)) & 7) == 0) {
        const int16_t target = find_turret_target(gun);
        if (target != 0) {
            g.PTARG = static_cast<uint32_t>(target);
            g.TARG2 = target;
        }
    }
}
