// The per-turn behaviour of effect sprites by kind: puffs that drift, rise or swirl, flames
// that burn what they reach, splashes and one-shot animations; and burning.
#include <algorithm>

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/anim_frames.h"
#include "sim/blast_traces.h"
#include "sim/damage.h"
#include "sim/damage_credit.h"
#include "sim/effect_things.h"
#include "sim/gas_effects.h"
#include "sim/map_traces.h"
#include "sim/person_death.h"
#include "sim/person_frames.h"
#include "sim/persuasion.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/scenery_destruction.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_aim.h"
#include "sim/weapon_flamer.h"
#include "sim/weapon_table.h"

namespace pf = projectile_fields;

namespace {

constexpr int32_t kMaxReached = kThingRecords + kSimpleThingRecords;
constexpr uint8_t kFireproofKind = 7;
constexpr uint16_t kBurningSample = 29;
constexpr uint8_t kBurningAnim = 17;
constexpr uint8_t kBurntToDeath = 18;
constexpr int16_t kPersonTimers = 10;
constexpr int32_t kFlameLightKey = 0;

int16_t vel(const SimpleThing& s, int axis) {
    return pf::word(s, pf::kEffectVelocity + axis);
}

void add_to_word(SimpleThing& s, int w, int32_t delta) {
    pf::set_word(s, w, pf::word(s, w) + delta);
}

void step_anim(SimpleThing& s) {
    s.frame = next_anim_frame(s.frame);
}

void grow(SimpleThing& s, int32_t by) {
    pf::set_effect_size(s, pf::effect_size(s) + by);
}

// Counts the timer down: false when the sprite has been removed.
bool still_burning(SimpleThing& s) {
    // A timer of 20 gives true 19 times and removes the sprite on the 20th call. After a false the
    // sprite is gone, so callers must not touch it.
    if (--s.frame_timer > 0) return true;
    remove_simple_thing(s.index);
    return false;
}

bool knocked_out(const Thing& p) {
    return (p.flags2 & THING_FLAG2_HIT_ANIM) != 0;
}

// The person turns its back on the flame.
void turn_away(Thing& p, const SimpleThing& flame) {
    if (knocked_out(p)) return;
    // The angle runs from the flame to the person, so facing along it is facing away. Adding 128
    // rounds to the nearest of eight facings 256 apart: 100 gives 0, 130 gives 1, and 1950 gives
    // 8, which the mask wraps to 0.
    const int32_t a = compute_angle((p.x - flame.x) >> 8, (flame.z - p.z) >> 8);
    turn_person(&p, static_cast<uint8_t>(((a + 128) >> 8) & 7));
}

// The first Thing the flame reaches that it may burn, 0 when none.
int32_t flame_victim(const SimpleThing& f, bool spare_owner_side) {
    const int32_t owner = pf::word(f, pf::kEffectOwner);
    const Thing* o = live_thing(owner);
    for (int32_t skip = 0; skip < kMaxReached; ++skip) {
        const int32_t hit = find_hit_thing(f.x, f.y, f.z, pf::effect_size(f), 0, false, skip);
        if (hit == 0) return 0;
        // Scenery comes back at once as a negative index; the person checks below do not apply to
        // it.
        if (hit < 0) return hit;
        const Thing& t = *thing_at(hit);
        if (!is_person(t)) continue;
        // People already burning or dying are passed over, so the search goes on to the next
        // person within the flame's size.
        if (t.state == ST_DIEING || (t.flags & THING_FLAG_BURNING)) continue;
        if (spare_owner_side && (hit == owner || (o && t.effective_group == o->effective_group)))
            continue;
        return hit;
    }
    return 0;
}

// Turns the person first because burn_thing takes the recoil direction from the facing. The kill
// is credited the moment the person catches fire, since burn_thing returns 1 then, not when it
// dies later. Scenery is neither turned nor credited.
void burn_victim(SimpleThing& f, int32_t victim, int32_t strength) {
    if (victim > 0) turn_away(*thing_at(victim), f);
    if (burn_thing(victim, strength) && victim > 0)
        credit_kill(*thing_at(victim), pf::word(f, pf::kEffectOwner));
}

// Moves the sprite by four times its velocity unless something stops it; false off the map.
// A stopped puff soon fades (`fade_when_stopped`); a flamer flame burns on where it struck.
void drift(SimpleThing& s, bool lift_over_ground, int32_t block_height, bool fade_when_stopped) {
    if (s.flags & pf::kEffectStopped) return;
    int32_t x = s.x + 4 * vel(s, 0), z = s.z + 4 * vel(s, 2);
    int32_t y = s.y + 4 * vel(s, 1);
    if (!world_position_on_map(x, z)) {
        // still_burning, which the callers run later in the same turn, counts this down to -2 and
        // removes the sprite.
        s.frame_timer = -1;
        return;
    }
    const int32_t ground = ground_height_at(x >> 8, z >> 8);
    // A sprite less than 2048 world units under the ground is lifted to 64 above it: ground 5120
    // and y 4000 give y 5184. A deeper one keeps its height and goes on to the blocking test.
    if (lift_over_ground && y < ground && ground - y < 2048) y = ground + 64;
    if (point_blocked(x >> 8, (y >> 8) + block_height, z >> 8) != 0) {
        s.flags |= pf::kEffectStopped;
        if (fade_when_stopped && s.frame_timer > 5) s.frame_timer = 5;
    } else {
        move_simple_thing(&s, x, y, z);
    }
    // Comes after the move, so a change of velocity first shows in the next turn's step.
    for (int axis = 0; axis < 3; ++axis)
        add_to_word(s, pf::kEffectVelocity + axis, pf::word(s, pf::kEffectAcceleration + axis));
}

// Can affect several people in one call, where flame_victim stops at the first. Spared are the
// owner, its home group while the owner lives, and people with 3 or more in bits 6 to 8 of mods.
void gas_reaches_people(SimpleThing& puff) {
    const int32_t owner = pf::word(puff, pf::kEffectOwner);
    const Thing* o = live_thing(owner);
    for (int32_t skip = 0; skip < kMaxReached; ++skip) {
        const int32_t hit =
            find_hit_thing(puff.x, puff.y, puff.z, pf::effect_size(puff), 0, false, skip);
        if (hit == 0) return;
        if (hit < 0) continue;
        Thing& t = *thing_at(hit);
        if (!is_person(t) || hit == owner || ((t.mods >> 6) & 7) >= 3) continue;
        if (o != nullptr && t.home_group == o->home_group) continue;
        if (puff.flags & pf::kEffectCrazyGas) {
            start_panic(&t);
        } else {
            knock_out(&t);
        }
    }
}

void update_drifting_puff(SimpleThing& s) {
    if (s.subtype == EFFECT_FADING_PUFF && s.frame_timer == 4)
        s.frame = anim_start(kFadingPuffAnimation);
    if (s.frame_timer < 12 && (game_turn & 1)) step_anim(s);
    drift(s, s.subtype != EFFECT_GAS_PUFF, 0, true);
    grow(s, pf::word(s, pf::kEffectGrowth));
    if (!still_burning(s)) return;
    // Gas is tried on one turn in four. Both reach tests come after still_burning because the
    // sprite may be gone by then.
    if (s.subtype == EFFECT_GAS_PUFF && (game_turn & 3) == 0 && pf::effect_size(s) > 60)
        gas_reaches_people(s);
    // Unlike the flamer, the ring does not spare its owner's side, and its strength of 2 takes
    // twice the health.
    if (s.subtype == EFFECT_FIRE_RING)
        if (const int32_t v = flame_victim(s, false); v != 0) burn_victim(s, v, 2);
}

// Velocity words 0 and 2 hold the puff's offset from the column, not a speed, and acceleration
// word 1 holds the height of the blast. Below 80 map units the puff is drawn inward, above that it
// is pushed out: with offset 200, height 40 gives 200 * 40 / 2 = 4000 world units inward, and
// height 120 gives 200 * 40 / 4 = 2000 outward.
void update_mushroom_puff(SimpleThing& s) {
    const int32_t h = (s.y >> 8) - pf::word(s, pf::kEffectAcceleration + 1);
    int32_t x = s.x, z = s.z;
    if (h < 80) {
        x -= vel(s, 0) * h / 2;
        z -= vel(s, 2) * h / 2;
    } else {
        x += vel(s, 0) * (h - 80) / 4;
        z += vel(s, 2) * (h - 80) / 4;
    }
    // The rise speeds up below 80 and slows above it: at height 0 a speed of 4000 becomes 4640, at
    // height 120 it loses 320 a turn. The floor of -2000 limits the fall.
    const int32_t vy = std::max(-2000, vel(s, 1) + (80 - h) * 8);
    pf::set_word(s, pf::kEffectVelocity + 1, vy);
    if (world_position_on_map(x, z)) move_simple_thing(&s, x, s.y + vy / 2, z);
    grow(s, 4);
    if (s.frame_timer > 0) still_burning(s);
}

void update_smoke_puff(SimpleThing& s) {
    ++s.state;
    step_anim(s);
    const int32_t age = s.state;
    // The swirl advances 32 of 2048 steps a turn, a full circle in 64 turns, and widens because
    // the age multiplies it.
    int32_t x = s.x + 4 * vel(s, 0) + ((age * cosine_of(age * 32)) >> 11);
    int32_t z = s.z + 4 * vel(s, 2) + ((age * sine_of(age * 32)) >> 11);
    if (world_position_on_map(x, z)) move_simple_thing(&s, x, s.y + 4 * vel(s, 1), z);
    grow(s, pf::word(s, pf::kEffectGrowth));
    // Acceleration word 0 counts the damping turns left and word 1 is the factor in 256ths, so 240
    // turns a velocity of 100 into 93. The lift in word 2 is added afterwards, and goes on when
    // the count has run out.
    if (pf::word(s, pf::kEffectAcceleration) > 0) {
        add_to_word(s, pf::kEffectAcceleration, -1);
        const int32_t factor = pf::word(s, pf::kEffectAcceleration + 1);
        for (int axis = 0; axis < 3; ++axis)
            pf::set_word(s, pf::kEffectVelocity + axis, vel(s, axis) * factor / 256);
    }
    add_to_word(s, pf::kEffectVelocity + 1, pf::word(s, pf::kEffectAcceleration + 2));
    if (s.frame_timer > 0) still_burning(s);
}

void update_flamer_flame(SimpleThing& s) {
    if ((game_turn + static_cast<uint32_t>(-s.index)) & 1) step_anim(s);
    drift(s, false, 8, false);
    // Grows by 5 until the timer falls below 10, then by the timer itself: 9, 8, 7 and so on down
    // to 1.
    grow(s, s.frame_timer < 10 ? s.frame_timer : 5);
    if (!still_burning(s)) {
        flamer_flame_died();
        return;
    }
    if (const int32_t v = flame_victim(s, true); v != 0) {
        s.flags |= pf::kEffectStopped;
        burn_victim(s, v, 1);
    }
    const int32_t d = flamer_light_intensity(80 + (game_random() & 31));
    sim_hooks.add_dynamic_light(
        static_cast<int16_t>(s.x >> 8), static_cast<int16_t>((s.y >> 8) + 100),
        static_cast<int16_t>(s.z >> 8), static_cast<int16_t>(d),
        static_cast<int16_t>(pf::word(s, pf::kEffectOwner) + kFlameLightKey));
}

void update_ground_flame(SimpleThing& s) {
    if ((game_turn + static_cast<uint32_t>(-s.index)) & 1) step_anim(s);
    if (s.frame_timer > 0 && !still_burning(s)) return;
    if (const int32_t v = flame_victim(s, true); v != 0) burn_victim(s, v, 1);
}

// Removed once the next frame is the animation's last.
void update_one_shot(SimpleThing& s) {
    if (is_last_anim_frame(next_anim_frame(s.frame))) {
        remove_simple_thing(s.index);
        return;
    }
    step_anim(s);
}

void update_splash(SimpleThing& s) {
    --s.frame_timer;
    if (s.frame_timer > 0 && (s.frame_timer & 1)) {
        const int32_t x = (s.x >> 8) + (game_random() & 255) - 128;
        const int32_t z = (s.z >> 8) + (game_random() & 255) - 128;
        // The zero timer keeps the new splash from throwing off splashes of its own. A parent
        // timer of 6 gives up to three, at 5, 3 and 1, if its animation lasts that long.
        if (const int16_t e = spawn_splash(x, ground_height_at(x, z) >> 8, z); e != 0)
            simple_thing_at(e)->frame_timer = 0;
    }
    update_one_shot(s);
}

}  // namespace

void update_effect_sprite(SimpleThing* sprite, int16_t) {
    SimpleThing& s = *sprite;
    switch (s.subtype) {
        case EFFECT_GAS_PUFF:
        case EFFECT_FIRE_RING:
        case EFFECT_FADING_PUFF:
            update_drifting_puff(s);
            break;
        case EFFECT_MUSHROOM_PUFF:
            update_mushroom_puff(s);
            break;
        case EFFECT_SMOKE_PUFF:
            update_smoke_puff(s);
            break;
        case EFFECT_FLAMER_FLAME:
            update_flamer_flame(s);
            break;
        case EFFECT_GROUND_FLAME:
        case EFFECT_GROUND_FLAME_2:
        case EFFECT_GROUND_FLAME_3:
            update_ground_flame(s);
            break;
        case EFFECT_ONE_SHOT:
            update_one_shot(s);
            break;
        case EFFECT_SPLASH:
            update_splash(s);
            break;
        default:
            break;
    }
}

int32_t burn_thing(int32_t index, int32_t strength) {
    if (is_simple_thing_index(index)) {
        SimpleThing& s = *simple_thing_at(index);
        if (s.flags & (THING_FLAG_BURNING | THING_FLAG_DESTROYED)) return 0;
        // Scenery loses the flamer's weapon damage whatever strength is given, and 0 comes back
        // even when it is destroyed, so no kill is credited.
        s.strength = static_cast<int16_t>(s.strength - weapon_def(WEAPON_FLAMER).damage);
        if (s.strength <= 0) destroy_scenery(static_cast<int16_t>(index));
        return 0;
    }
    if (!is_thing_index(index)) return 0;
    Thing& p = *thing_at(index);
    if (!is_person(p) || (p.flags & (THING_FLAG_BURNING | THING_FLAG_DESTROYED))) return 0;
    if (p.subtype == kFireproofKind || ((p.mods >> 6) & 7) > 3) return 0;
    // Strength 2 costs 80 health, or 20 when the top four bits of mods are 2. The clamp below
    // keeps a large loss from wrapping round to positive health.
    int32_t loss = strength * 40;
    if ((p.mods >> 12) == 2) loss /= 4;
    p.health = static_cast<int16_t>(std::max<int32_t>(INT16_MIN, p.health - loss));
    if (p.health > 0) {
        if (!knocked_out(p))
            start_hit_recoil(&p, kFacingX[p.facing & 7], 0, kFacingZ[p.facing & 7], DAMAGE_MINIGUN);
        return 0;
    }
    // A person lying knocked out dies on the spot instead of going through the burning state.
    if (knocked_out(p)) {
        kill_person(&p, kBurntToDeath);
        return 1;
    }
    // A follower on fire leaves its leader first, so that it no longer counts among the
    // persuaded when it burns to death.
    if (p.flags & THING_FLAG_PERSUADED) release_follower(&p);
    p.state = ST_PERSON_BURNING;
    sim_hooks.play_sound_at(p.index, kBurningSample, 127, 64, 100, 255, 2);
    // From here on flame_victim passes this person over and burn_thing returns 0 for it, so one
    // fire is credited once.
    p.flags |= THING_FLAG_BURNING;
    p.flags &=
        ~(THING_FLAG_ACTION | THING_FLAG_RETURN_TO_POST | THING_FLAG_RECOIL | THING_FLAG_PERSUADED);
    p.flags2 &= ~(THING_FLAG2_PANIC | THING_FLAG2_HIT_ANIM);
    p.effect_timer = static_cast<uint8_t>((game_random() + 50) & 31);
    p.frame_timer = p.frame_period = p.think_timer = p.think_period = kPersonTimers;
    start_person_anim(&p, kBurningAnim);
    p.PTARG = 0;
    p.TARG2 = 0;
    return 1;
}
