/*
 * Runs blasts, gas clouds, smoke emitters and domes one turn at a time from their frame timers,
 * and spawns the sprites they give off. make_effect sets the kind, size and owner of a sprite; its
 * caller then fills the velocity, acceleration and growth words, whose meaning depends on the kind
 * that will read them. A blast does its damage on a single turn, and a big one adds mushroom rings
 * on the turns after. Sprites may run out, so the spawners accept index 0 and carry on. Blasts,
 * clouds and domes remove themselves when their time is up, so callers must not rely on them after
 * an update.
 */
#include "sim/projectile_effects.h"

#include <algorithm>

#include "shell/animation_numbers.h"
#include "shell/frame_state.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_pools.h"
#include "sim/anim_frames.h"
#include "sim/area_destruction.h"
#include "sim/blast.h"
#include "sim/craters.h"
#include "sim/effect_numbers.h"
#include "sim/effect_sprites.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/projectile_fields.h"
#include "sim/sim_hooks.h"
#include "sim/world_samples.h"

namespace pf = projectile_fields;

namespace {

constexpr uint32_t kBigBlast = 0x00080000;
// Tested for equality, so a blast whose timer starts above 20 never does its damage.
constexpr int16_t kGoesOffAt = 20;
constexpr int16_t kGrowsUntil = 12;
constexpr int16_t kShrinksUntil = 24;
constexpr int16_t kRemovedAt = 29;
constexpr int32_t kBlastRadius = 1024;
constexpr int32_t kBigPower = 10000;
constexpr int32_t kPower = 5000;
constexpr uint16_t kBoomSample = 22;
constexpr uint16_t kExplosionBlastType = 45;
constexpr int32_t kFireRingStep = 20;
// A gas puff reaches people only once it has spread past a size of 60, so it must grow from
// its first 32: at 2 a turn it gets there after 15 of its 20 to 35 turns.
constexpr int32_t kGasPuffGrowth = 2;
constexpr int16_t kGasCloudTurns = 200;
// The cloud's hiss swells over its first ten turns and dies away over its last ten, ten steps
// of volume a turn.
constexpr int16_t kGasSwellsUntil = 10;
constexpr int16_t kGasFadesAfter = 190;
constexpr int32_t kGasVolumeStep = 10;
constexpr uint16_t kDomeSample = 44;

// Takes map units, and returns 0 when no sprite could be made. The velocity, acceleration and
// growth words are left for the caller to set.
int16_t make_effect(int32_t x, int32_t y, int32_t z, uint8_t kind, uint16_t animation,
                    int16_t timer, int32_t size, int16_t owner) {
    const int16_t e = spawn_effect_sprite(x, y, z, animation, timer);
    if (e == 0) return 0;
    SimpleThing& s = *simple_thing_at(e);
    s.subtype = kind;
    pf::set_effect_size(s, size);
    pf::set_word(s, pf::kEffectOwner, owner);
    return e;
}

void fire_ring(const SimpleThing& b, int16_t owner) {
    const int32_t x = b.x >> 8, y = b.y >> 8, z = b.z >> 8;
    int32_t n = 0;
    // Steps of 20 in a turn of 2048 give 103 puffs.
    for (int32_t a = 0; a < 2048; a += kFireRingStep, ++n) {
        const int32_t ox = (cosine_of(a) >> 8) + (game_random() & 31) - 15;
        const int32_t oz = (sine_of(a) >> 8) + (game_random() & 31) - 15;
        const int16_t e =
            make_effect(x + ox, y, z + oz, EFFECT_FIRE_RING, kFireballAnimation, 20, 256, owner);
        if (e == 0) continue;
        SimpleThing& s = *simple_thing_at(e);
        const int32_t scale = (n & 1) ? 15 : 16;
        // An offset of 200 at scale 16 gives velocity 3200; drift moves four times that, 12800
        // world units or 50 map units, in the first turn. Odd puffs use 15, so the ring spreads as
        // two slightly separate fronts.
        pf::set_word(s, pf::kEffectVelocity + 0, ox * scale);
        pf::set_word(s, pf::kEffectVelocity + 1, 0);
        pf::set_word(s, pf::kEffectVelocity + 2, oz * scale);
        pf::set_word(s, pf::kEffectAcceleration + 0, -ox / 16);
        pf::set_word(s, pf::kEffectAcceleration + 1, 0);
        pf::set_word(s, pf::kEffectAcceleration + 2, -oz / 16);
        pf::set_word(s, pf::kEffectGrowth, 0);
    }
}

void blast_goes_off(SimpleThing& b, int16_t index) {
    const int32_t x = b.x >> 8, y = b.y >> 8, z = b.z >> 8;
    const int16_t owner = b.source;
    collapse_buildings_around(x, y, z);
    deform_ground(x >> 8, z >> 8, 2);
    apply_blast(x, y, z, kBlastRadius, (b.flags & kBigBlast) ? kBigPower : kPower, owner);
    sim_hooks.stop_sample(index, kBlastSample);
    // The boom is placed at the owner rather than at the blast, and is not played once the owner
    // is dead.
    if (live_thing(owner)) sim_hooks.play_sound_at(owner, kBoomSample, 127, 64, 100, 0, 3);
    create_explosion(b.x, b.y, b.z, kExplosionBlastType);
    fire_ring(b, owner);
}

void gas_puff(const SimpleThing& cloud, int32_t k) {
    // Sets the four puffs a quarter turn apart (512 of 2048) and swings the whole pattern round by
    // 64 a turn.
    const int32_t d = (k * 512 + cloud.frame_timer * 64) & 2047;
    const int32_t c = cosine_of(d), s = sine_of(d);
    const int32_t rx = game_random() % 800 - 400;
    const int32_t rz = game_random() % 800 - 400;
    const int16_t timer = static_cast<int16_t>(20 + (game_random() & 15));
    const bool crazy = cloud.subtype == GAS_CRAZY;
    const int16_t e =
        make_effect(cloud.x >> 8, cloud.y >> 8, cloud.z >> 8, EFFECT_GAS_PUFF,
                    crazy ? kCrazyGasAnimation : kSmokeAnimation, timer, 32, cloud.source);
    if (e == 0) return;
    SimpleThing& p = *simple_thing_at(e);
    for (int step = 0; step < kGasPuffFramesIn; ++step) p.frame = next_anim_frame(p.frame);
    p.state = 12;
    const int32_t vx = (c >> 4) - (c >> 6) + rx, vz = (s >> 4) - (s >> 6) + rz;
    pf::set_word(p, pf::kEffectVelocity + 0, vx);
    pf::set_word(p, pf::kEffectVelocity + 1, 8);
    pf::set_word(p, pf::kEffectVelocity + 2, vz);
    // Takes off a 32nd of the starting speed a turn: 640 loses 20 and would stand still after 32
    // turns, close to the end of the longest-lived puffs.
    pf::set_word(p, pf::kEffectAcceleration + 0, -(vx >> 5));
    pf::set_word(p, pf::kEffectAcceleration + 1, 0);
    pf::set_word(p, pf::kEffectAcceleration + 2, -(vz >> 5));
    pf::set_word(p, pf::kEffectGrowth, kGasPuffGrowth);
    p.flags |= crazy ? pf::kEffectCrazyGas : pf::kEffectKnockoutGas;
}

}  // namespace

void update_blast_sprite(SimpleThing* blast, int16_t index) {
    SimpleThing& b = *blast;
    // This copy keeps the tests below on one value while the timer itself is stepped. The step
    // comes before the removal because the sprite must not be written to afterwards.
    const int16_t t = b.frame_timer;
    if (t < kGrowsUntil) {
        b.radius = static_cast<int16_t>(b.radius + b.radius / 8 + 4);
    } else if (t <= kShrinksUntil) {
        b.radius = static_cast<int16_t>(b.radius - b.radius / 4 - 4);
        // A blast that starts its timer in this range with radius 0 would otherwise go to -4.
        if (b.radius < 0) b.radius = 0;
    } else {
        b.radius = 0;
    }
    if (t == kGoesOffAt) blast_goes_off(b, index);
    // Runs for timers 21 to 29, so a big blast makes nine rings of eight puffs.
    if (t > kGoesOffAt && (b.flags & kBigBlast)) spawn_mushroom_ring(b.x >> 8, b.y >> 8, b.z >> 8);
    ++b.frame_timer;
    if (t >= kRemovedAt) remove_simple_thing(index);
}

void spawn_mushroom_ring(int32_t x, int32_t y, int32_t z) {
    // Odd turns shift the ring by half the spacing of 256, so that successive rings interleave.
    int32_t a = (game_turn & 1) ? 128 : 0;
    for (int32_t n = 0; n < 8; ++n, a += 256) {
        const int32_t ox = (cosine_of(a) >> 8) + static_cast<int32_t>(game_random() % 55) - 27;
        const int32_t oz = (sine_of(a) >> 8) + static_cast<int32_t>(game_random() % 55) - 27;
        int16_t timer = 40;
        if (n & 1) timer = static_cast<int16_t>(timer + game_random() % 10);
        const int16_t e =
            make_effect(x + ox, y, z + oz, EFFECT_MUSHROOM_PUFF, kMushroomAnimation, timer, 128, 0);
        if (e == 0) continue;
        SimpleThing& p = *simple_thing_at(e);
        // The horizontal words carry the offset from the column and the acceleration words the
        // ring's centre, as update_mushroom_puff expects; they are not speeds.
        pf::set_word(p, pf::kEffectVelocity + 0, ox);
        pf::set_word(p, pf::kEffectVelocity + 1, 4000);
        pf::set_word(p, pf::kEffectVelocity + 2, oz);
        pf::set_word(p, pf::kEffectAcceleration + 0, x);
        pf::set_word(p, pf::kEffectAcceleration + 1, y);
        pf::set_word(p, pf::kEffectAcceleration + 2, z);
    }
}

void update_gas_cloud(SimpleThing* cloud) {
    SimpleThing& c = *cloud;
    c.radius = 0;
    for (int32_t k = 0; k < 4; ++k) gas_puff(c, k);
    ++c.frame_timer;
    const uint16_t hiss = c.subtype == GAS_CRAZY ? kCrazyGasLoop : kKnockoutGasLoop;
    if (c.frame_timer > kGasCloudTurns) {
        sim_hooks.stop_sample(c.index, hiss);
        remove_simple_thing(c.index);
        return;
    }
    if (c.frame_timer < kGasSwellsUntil) {
        sim_hooks.update_sound_volume_by_distance(c.index, hiss, c.frame_timer * kGasVolumeStep);
    } else if (c.frame_timer > kGasFadesAfter) {
        // Timer 191 leaves 10 steps, volume 100; timer 200 leaves 1, volume 10.
        const int32_t left = kGasCloudTurns + 1 - c.frame_timer;
        sim_hooks.update_sound_volume_by_distance(c.index, hiss, left * kGasVolumeStep);
    }
}

void update_smoke_emitter(SimpleThing* emitter) {
    SimpleThing& m = *emitter;
    // Emits only when the timer was already below zero, so a reload of 10 brings the next puff 12
    // turns later.
    const int16_t before = m.frame_timer--;
    if (before >= 0) return;
    // Keeps the remainder in the next line from dividing by zero.
    const int32_t period = m.frame_period > 0 ? m.frame_period : 1;
    m.frame_timer = static_cast<int16_t>(m.frame_period + game_random() % period);
    const int16_t timer = static_cast<int16_t>(80 + (game_random() & 15));
    const int16_t e = make_effect(m.x >> 8, m.y >> 8, m.z >> 8, EFFECT_SMOKE_PUFF,
                                  kMushroomAnimation, timer, 128, pf::word(m, pf::kEffectOwner));
    if (e == 0) return;
    SimpleThing& p = *simple_thing_at(e);
    const int32_t a = static_cast<int32_t>((game_turn & 15) * 128);
    pf::set_word(p, 0, pf::word(m, 0) + (cosine_of(a) >> 10) - 32);
    pf::set_word(p, 1, pf::word(m, 1) + (sine_of(a) >> 10) - 32);
    pf::set_word(p, 2, pf::word(m, 2));
    // The damping count, damping factor and lift pass from emitter to puff unchanged.
    for (int w = 3; w < 6; ++w) pf::set_word(p, w, pf::word(m, w));
    pf::set_word(p, pf::kEffectGrowth, 2);
    p.state = 0;
}

// State 0 opens the dome by 16 a turn, state 1 holds it for 101 turns, state 2 closes it by 32 a
// turn for 24 turns, and state 3 removes it on the next turn whatever the timer says. The timer
// drops before the switch, so the states see the new value.
void update_dome(SimpleThing* dome) {
    SimpleThing& d = *dome;
    --d.frame_timer;
    switch (d.state) {
        case 0:
            d.radius = static_cast<int16_t>(d.radius + 16);
            // The sample is started again only after it has stopped, at the volume of that moment:
            // timer 30 gives 40, timer 10 gives 80, and 50 or more gives silence.
            if (!sim_hooks.is_sample_playing(d.index, kDomeSample))
                sim_hooks.play_sound_at(d.index, kDomeSample,
                                        static_cast<uint8_t>(std::max(0, 100 - 2 * d.frame_timer)),
                                        64, 100, 0, 1);
            if (d.frame_timer < 0) d.frame_timer = 100, d.state = 1;
            break;
        case 1:
            if (d.frame_timer < 0) d.frame_timer = 23, d.state = 2;
            break;
        case 2:
            if (d.frame_timer > 0 && !sim_hooks.is_sample_playing(d.index, kDomeSample))
                sim_hooks.play_sound_at(d.index, kDomeSample,
                                        static_cast<uint8_t>(std::max(0, (50 - d.frame_timer) * 2)),
                                        64, 100, 0, 1);
            d.radius = static_cast<int16_t>(d.radius - 32);
            if (d.frame_timer < 0) d.frame_timer = 25, d.state = 3;
            break;
        default:
            sim_hooks.stop_sample(d.index, kDomeSample);
            remove_simple_thing(d.index);
            break;
    }
}
