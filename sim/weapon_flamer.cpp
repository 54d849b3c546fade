#include "sim/weapon_flamer.h"

#include "shell/animation_numbers.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/world_state.h"
#include "sim/effect_sprites.h"
#include "sim/person_actions.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/weapon_aim.h"

namespace pf = projectile_fields;

uint16_t live_flamer_flames = 0;

namespace {

// A flame lives 20 turns: it grows by 5 a turn until its last ten, then by what is left of
// its life, ending about half a cell across.
constexpr int16_t kFlameTurns = 20;
constexpr int32_t kFirstSize = 32;
// Low enough that the flame meets a standing person (whose feet are within 25 map units of it)
// on ground that rises a little along the way.
constexpr int32_t kFlameHeight = 12;
// The stream flickers across its line by up to a sixteenth either side.
constexpr int32_t kFlickerRange = 31;
constexpr int32_t kFlickerCentre = 15;
constexpr int32_t kFlickerScale = 256;
constexpr int32_t kFullLightFlames = 20;
constexpr int32_t kLongest = 8192;

struct Heading {
    int32_t dx, dz;  // towards the aim, map units
};

// Where the stream goes: at the held aim point or the target, else straight ahead.
Heading heading_of(const Thing& p, int32_t mx, int32_t mz) {
    int32_t ax = 0, az = 0;
    bool aimed = false;
    if (p.flags & THING_FLAG_SAP) {
        ax = p.vx, az = p.vz, aimed = true;
    } else if (const Thing* t = live_thing(live_target(p)); t != nullptr) {
        ax = t->x >> 8, az = t->z >> 8, aimed = true;
    }
    Heading h{kFacingX[p.facing & 7], kFacingZ[p.facing & 7]};
    if (aimed && (ax != mx || az != mz)) h = {ax - mx, az - mz};
    return h;
}

void set_motion(SimpleThing& s, Heading h, int32_t reach_world) {
    // Keep the squares within 32 bits: only the direction matters here.
    while (h.dx > kLongest || h.dx < -kLongest || h.dz > kLongest || h.dz < -kLongest) {
        h.dx /= 2;
        h.dz /= 2;
    }
    const auto length =
        static_cast<int32_t>(compute_square_root(static_cast<uint32_t>(h.dx * h.dx + h.dz * h.dz)));
    // Slowing by a twentieth of its first speed a turn, a flame moved four times its velocity a
    // turn covers 2 x speed x (turns + 1) before it stops.
    const int32_t speed = reach_world / (2 * (kFlameTurns + 1));
    const int32_t flicker = (game_random() & kFlickerRange) - kFlickerCentre;
    const int32_t side_x = -h.dz * flicker / kFlickerScale, side_z = h.dx * flicker / kFlickerScale;
    const int32_t vx = (h.dx + side_x) * speed / length, vz = (h.dz + side_z) * speed / length;
    pf::set_word(s, pf::kEffectVelocity + 0, vx);
    pf::set_word(s, pf::kEffectVelocity + 1, 0);
    pf::set_word(s, pf::kEffectVelocity + 2, vz);
    pf::set_word(s, pf::kEffectAcceleration + 0, -vx / kFlameTurns);
    pf::set_word(s, pf::kEffectAcceleration + 1, 0);
    pf::set_word(s, pf::kEffectAcceleration + 2, -vz / kFlameTurns);
    pf::set_word(s, pf::kEffectGrowth, 0);
}

}  // namespace

int16_t make_flamer_flame(Thing& p) {
    const int32_t mx = (p.x >> 8) + kFacingX[p.facing & 7] / 2;
    const int32_t mz = (p.z >> 8) + kFacingZ[p.facing & 7] / 2;
    if (!map_point_on_map(mx, mz)) return 0;
    const int16_t e =
        spawn_effect_sprite(mx, (p.y >> 8) + kFlameHeight, mz, kFireballAnimation, kFlameTurns);
    if (e == 0) return 0;
    SimpleThing& s = *simple_thing_at(e);
    s.subtype = EFFECT_FLAMER_FLAME;
    pf::set_effect_size(s, kFirstSize);
    pf::set_word(s, pf::kEffectOwner, p.index);
    set_motion(s, heading_of(p, mx, mz), get_weapon_range(&p) << 8);
    ++live_flamer_flames;
    return e;
}

void flamer_flame_died() {
    if (live_flamer_flames > 0) --live_flamer_flames;
}

void forget_flamer_flames() {
    live_flamer_flames = 0;
}

int32_t flamer_light_intensity(int32_t d) {
    if (live_flamer_flames >= kFullLightFlames) return d;
    return d * live_flamer_flames / kFullLightFlames;
}

void register_flamer_world_state() {
    register_world_variable("live_flamer_flames", &live_flamer_flames, sizeof live_flamer_flames);
}
