// Mood, reserve, health and weapon energy from turn to turn.
#include "shell/frame_state.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace {

constexpr int32_t kMoodPerReserve = 88;
constexpr int16_t kUndyingHealth = 32000;

int32_t body_level(const Thing& p) {
    return (p.mods >> 6) & 7;
}

// The limit shrinks with the reserve: 50 of 100 left allows a mood from -44 to 44. It divides by
// reserve_max, so callers rule out 0 first.
int32_t mood_limit(const Thing& p) {
    return p.reserve * kMoodPerReserve / p.reserve_max;
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

void use_emergency_medikit(Thing* p) {
    // With a maximum of 200 the kit is used at 24 health but not at 25. Clearing its weapon bit
    // below makes it work once.
    if (!(p->weapons & (1u << (WEAPON_MEDI_2 - 1))) || p->health >= p->max_health / 8) return;
    p->health = static_cast<int16_t>(p->max_health);
    p->weapons &= ~(1u << (WEAPON_MEDI_2 - 1));
    sim_hooks.play_sound_at(p->index, kMedikitSample, 127, 64, 100, 1, 1);
}

void recharge_energy(Thing* p) {
    if (p->weapon_energy >= p->weapon_energy_max) return;
    // Off the map the energy is filled at once; otherwise it gains 2 a turn, and only while the
    // weapon timer is 0.
    if (p->flags2 & THING_FLAG2_OFF_MAPWHO) {
        p->weapon_energy = p->weapon_energy_max;
    } else if (p->weapon_timer == 0) {
        p->weapon_energy = static_cast<int16_t>(p->weapon_energy + 2 > p->weapon_energy_max
                                                    ? p->weapon_energy_max
                                                    : p->weapon_energy + 2);
    }
}

// A calm person heals fastest; an angry or frightened one slowly or not at all.
void regenerate_health(Thing* p) {
    const int32_t body = body_level(*p);
    // Body level 4 gets its full health back on each call, whatever was lost since the last one.
    if (body == 4) {
        p->health = kUndyingHealth;
        p->max_health = kUndyingHealth;
    }
    const uint32_t period = (p->flags & THING_FLAG_PLAYER_AGENT) ? 2 : 8;
    if (game_turn % period != 0 || p->health >= p->max_health) return;
    const int32_t mood = p->mood < 0 ? -p->mood : p->mood;
    // Body level 2 gives 12 points when calm, 6 at mood 20 and 3 at mood 40, whichever sign the
    // mood has.
    int32_t gain = 4 + 4 * body;
    if (mood > 32) {
        gain /= 4;
    } else if (mood > 16) {
        gain /= 2;
    }
    // Halves the healing of very upset agents, who heal on even turns. Others heal on multiples of
    // 8, where this bit is clear, so it never stops them.
    if (mood > 64 && (game_turn & 2)) gain = 0;
    const int32_t health = p->health + gain;
    p->health = static_cast<int16_t>(health > p->max_health ? p->max_health : health);
}

}  // namespace

int32_t clamp_mood(int32_t person, int32_t level) {
    if (!is_thing_index(person)) return 0;
    return clamp_mood(thing_at(person), level);
}

int16_t clamp_mood(const Thing* p, int32_t level) {
    if (p->reserve_max == 0) return 0;
    const int32_t limit = mood_limit(*p);
    return static_cast<int16_t>(clamp(level, -limit, limit));
}

void limit_mood_by_reserve(Thing* p) {
    if (p->reserve_max == 0) return;
    const int32_t limit = mood_limit(*p);
    p->mood = static_cast<int16_t>(clamp(p->mood, -limit, limit));
    // The refill follows the clamp, so the reserve gained now widens the mood's range only on the
    // next call. It gains 2 plus the body level, up to the maximum.
    if (p->reserve < p->reserve_max) {
        const int32_t reserve = p->reserve + 2 + body_level(*p);
        p->reserve = static_cast<int16_t>(reserve > p->reserve_max ? p->reserve_max : reserve);
    }
    if (p->reserve < 0) p->reserve = 0;
}

// The medikit is checked before healing can lift the health over its threshold, and the mood is
// limited before regenerate_health reads it.
void keep_vital_signs(Thing* p) {
    use_emergency_medikit(p);
    if (p->reserve_max != 0) limit_mood_by_reserve(p);
    recharge_energy(p);
    regenerate_health(p);
}
