/*
 * Fires one bullet for a person: aim_shot gives the muzzle and aim point, the minigun's aim may be
 * swung aside, and trace_shot finds what stops the bullet. A thing or wall that was met takes
 * damage and sparks fly; a bullet that met nothing goes to shot_missed, which settles it on the
 * target or the ground. Muzzle and Thing positions carry 8 fraction bits while aim points are
 * whole map units, hence the shifts by 8.
 */
#include "sim/weapon_shots.h"

#include <cstdlib>

#include "shell/animation_numbers.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/blast.h"
#include "sim/blast_traces.h"
#include "sim/craters.h"
#include "sim/damage.h"
#include "sim/effect_sprites.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_aim.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace pf = projectile_fields;

namespace {

constexpr int32_t kShotRadius = 50;
constexpr int16_t kKillTimer = 40;
constexpr uint16_t kKillSample = 68;
constexpr int32_t kMissRadius = -50;
constexpr int16_t kShotSparkTurns = 3;
constexpr int16_t kHitSparkColour = 2;
constexpr int16_t kMissSparkColour = 5;
constexpr int32_t kSparks = 4;
constexpr int16_t kWallDamage = 4;

struct Gun {
    WeaponKind weapon;
    uint8_t damage_kind;
};

// One spark that cannot be made is skipped and the rest are still tried; each one made flies at
// twice the velocity it was spawned with.
void make_sparks(int32_t x, int32_t y, int32_t z, int16_t colour) {
    for (int32_t n = 0; n < kSparks; ++n) {
        const int16_t s = spawn_spark(x, y, z);
        if (s == 0) continue;
        SimpleThing& spark = *simple_thing_at(s);
        spark.frame_timer = kShotSparkTurns;
        for (int axis = 0; axis < 3; ++axis)
            pf::set_word(spark, pf::kSparkVelocity + axis,
                         pf::word(spark, pf::kSparkVelocity + axis) * 2);
        pf::set_word(spark, pf::kSparkColour, colour);
    }
}

// A bullet that met nothing strikes the target it was fired at, or lands where it was aimed.
void shot_missed(Thing& s, const ShotLine& line, const Gun& gun, int32_t ex, int32_t ey,
                 int32_t ez) {
    const WeaponDef& row = weapon_def(gun.weapon);
    if (line.target != 0) {
        Thing& t = *thing_at(line.target);
        damage_thing(line.target, static_cast<int16_t>(row.damage), ex - (line.mx >> 8),
                     ey - (line.my >> 8), ez - (line.mz >> 8), s.index, gun.damage_kind);
        // Only a target now marked destroyed gets the kill effect and its sound.
        if (!(t.flags & THING_FLAG_DESTROYED)) return;
        const int32_t jx = (game_random() & 63) - 32, jz = (game_random() & 63) - 32;
        const int16_t e = spawn_effect_sprite((t.x >> 8) + jx, t.y >> 8, (t.z >> 8) + jz,
                                              kKillAnimation, kKillTimer);
        if (e != 0) {
            simple_thing_at(e)->subtype = EFFECT_ONE_SHOT;
            simple_thing_at(e)->radius = 256;
            sim_hooks.play_sound_at(e, kKillSample, 127, 64, 100, 0, 1);
        }
        return;
    }
    // Off the map the bullet just vanishes, before any cell or height is looked up.
    if (!map_point_on_map(ex, ez)) return;
    if (is_water_tile(map_cell(ex >> 8, ez >> 8).texture & kTextureIndexMask)) {
        const int16_t splash = spawn_splash(ex, ground_height_at(ex, ez) >> 8, ez);
        if (splash != 0) sim_hooks.play_sound_at(splash, kSplashSample, 127, 64, 100, 0, 3);
        return;
    }
    apply_blast(ex, ey, ez, kMissRadius, 1, s.index);
    make_sparks(ex, ey, ez, kMissSparkColour);
}

void fire_bullet(Thing& s, const Gun& gun) {
    ShotLine line;
    if (!aim_shot(s, weapon_def(gun.weapon).range, true, line)) return;
    // Only the aim point swings; line.target stays, so shot_missed still damages the target when
    // the swung line meets nothing.
    if (gun.weapon == WEAPON_MINIGUN) apply_minigun_spread(&s, line.ax, line.ay, line.az);
    int32_t ex = line.ax, ey = line.ay, ez = line.az;
    ShotStop stop = SHOT_STOP_NONE;
    const int32_t hit = trace_shot(line.mx >> 8, line.my >> 8, line.mz >> 8, ex, ey, ez,
                                   kShotRadius, s.index, stop);
    if (hit == 0) {
        shot_missed(s, line, gun, ex, ey, ez);
        return;
    }
    if (stop == SHOT_STOP_THING) {
        // A positive hit without kHitSimpleThingBit is already a Thing's index; anything else goes
        // through hit_simple_thing to get the number to damage.
        const int32_t victim = hit > 0 && !(hit & kHitSimpleThingBit) ? hit : hit_simple_thing(hit);
        damage_thing(victim, static_cast<int16_t>(weapon_def(gun.weapon).damage),
                     ex - (line.mx >> 8), ey - (line.my >> 8), ez - (line.mz >> 8), s.index,
                     gun.damage_kind);
    } else if (stop == SHOT_STOP_WALL) {
        damage_wall(-hit, kWallDamage);
    }
    make_sparks(ex, ey, ez, stop == SHOT_STOP_THING ? kHitSparkColour : kMissSparkColour);
}

}  // namespace

void fire_uzi_shot(Thing* person) {
    fire_bullet(*person, {WEAPON_UZI, DAMAGE_UZI});
}

void fire_minigun_shot(Thing* person) {
    fire_bullet(*person, {WEAPON_MINIGUN, DAMAGE_MINIGUN});
}

void apply_minigun_spread(Thing* person, int32_t& aim_x, int32_t&, int32_t& aim_z) {
    const Thing& p = *person;
    const int32_t arms = (p.mods >> 3) & 7;
    // In angle steps, 2048 to the circle. With mood 0, arms 3 leaves 60 - 48 = 12 and still sways,
    // while arms 4 gives -4 and shoots straight; mood widens it whichever its sign.
    const int16_t spread = static_cast<int16_t>(std::abs(p.mood) + 60 - 16 * arms);
    // This also keeps the modulo below from a zero or negative divisor.
    if (spread < 10) return;
    const int32_t x = p.x >> 8, z = p.z >> 8;
    const int32_t a = compute_angle(aim_x - x, z - aim_z);
    const int32_t adx = std::abs(aim_x - x), adz = std::abs(aim_z - z);
    // Estimates the distance without a root: offsets 300 and 400 give 400 + 150 = 550, where the
    // true length is 500.
    const int32_t d = adx > adz ? adx + adz / 2 : adz + adx / 2;
    // The wave moves 16 steps a turn, and adding the index puts gunners at different points of it.
    const uint32_t phase = (game_turn + static_cast<uint32_t>(p.index)) * 16;
    int32_t sway =
        static_cast<int32_t>(phase % static_cast<uint32_t>(2 * spread)) + (game_random() & 31) - 16;
    // Folds the rising count into a triangle: with spread 60, 90 becomes 120 - 90 = 30, and taking
    // off spread / 2 below leaves the aim dead on. Jitter aside, the swing runs from -30 to 30.
    if (sway > spread) sway = 2 * spread - sway;
    const int32_t turned = (a + sway - spread / 2) & 2047;
    aim_x = x + static_cast<int32_t>((int64_t{sine_of(turned)} * d) >> 16);
    aim_z = z + static_cast<int32_t>((int64_t{cosine_of(turned)} * d) >> 16);
}
