// The charged laser and electric laser, released as a beam Thing that lives for its charge.
#include <algorithm>

#include "shell/animation_numbers.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/blast_traces.h"
#include "sim/craters.h"
#include "sim/damage.h"
#include "sim/effect_sprites.h"
#include "sim/electric_arcs.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/weapon_aim.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_table.h"

namespace pf = projectile_fields;

namespace {

constexpr int32_t kLeastCharge = 5;
constexpr int32_t kMostCharge = 15;
constexpr uint8_t kMostBoltSubtype = 8;
constexpr int16_t kBoltSplashTimer = 8;

struct BeamKind {
    WeaponKind weapon;
    uint8_t damage_kind;
    uint8_t thing_type;
};

// Adds a splash where a bolt that struck nothing ends over water, but only for a shot at a held
// point. The bounds are tested first because the end can lie off the map and map_cell is indexed
// by it.
void end_at_water(const ShotLine& line, int32_t ex, int32_t ez) {
    if (!line.at_point || ex < 0 || ex >= kMapCells * 256 || ez < 0 || ez >= kMapCells * 256)
        return;
    if (!is_water_tile(map_cell(ex >> 8, ez >> 8).texture & kTextureIndexMask)) return;
    const int16_t e = spawn_effect_sprite(ex, ground_height_at(ex, ez) >> 8, ez,
                                          kBoltSplashAnimation, kBoltSplashTimer);
    if (e != 0) simple_thing_at(e)->subtype = EFFECT_ONE_SHOT;
}

void fire_beam(Thing& s, int32_t charge, const BeamKind& kind) {
    // The slot is taken before aiming because aim_shot uses up the held point: with the pool full,
    // the shooter keeps it. When aiming fails, the slot has to be given back.
    const int16_t index = allocate_thing();
    if (index == 0) return;
    Thing& b = *thing_at(index);
    ShotLine line;
    // Squad members may fire straight ahead; others need a held point or a live target.
    const bool squad = (s.flags & THING_FLAG_SQUAD_MEMBER) != 0;
    if (!aim_shot(s, weapon_def(kind.weapon).range, squad, line)) {
        free_thing(index);
        return;
    }
    b.index = index;
    b.x = line.mx, b.y = line.my, b.z = line.mz;
    pf::owner_of(b) = s.index;
    b.radius = kBeamRadius;
    b.facing = s.facing;
    int32_t ex = line.ax, ey = line.ay, ez = line.az;
    const int32_t hit =
        trace_throw(line.mx >> 8, line.my >> 8, line.mz >> 8, ex, ey, ez, kBeamRadius, s.index);
    charge = std::clamp(charge, kLeastCharge, kMostCharge);
    const int32_t base = weapon_def(kind.weapon).damage;
    // Each charge step above 5 adds an eighth of the base. With a base of 100, charge 5 gives 100,
    // 13 gives 200 and 15 gives 100 + (1000 >> 3) = 225. The clamp above keeps the added part from
    // going negative.
    const auto damage = static_cast<int16_t>(base + ((base * (charge - kLeastCharge)) >> 3));
    const bool bolt = kind.thing_type == THING_TYPE_ELECTRIC_BOLT;
    const int32_t ox = ex - (line.mx >> 8), oy = ey - (line.my >> 8), oz = ez - (line.mz >> 8);
    // Tested before the signs, so that the ground is not taken for a Thing or a face.
    if (hit == kHitGround) {
        // The ground takes nothing.
    } else if (hit > 0) {
        const int32_t victim = (hit & kHitSimpleThingBit) ? hit_simple_thing(hit) : hit;
        damage_thing(victim, damage, ox, oy, oz, s.index, kind.damage_kind);
    } else if (hit < 0) {
        // A negative result is a face number with its sign turned. A bolt arcs over the face, a
        // person's laser wears the wall by 20 to 60, and a fixed gun's laser leaves it alone.
        if (bolt) {
            arc_over_struck_face(ex, ey, ez, -hit);
        } else if (!is_fixed_gun(s)) {
            damage_wall(-hit, static_cast<int16_t>(charge * 4));
        }
    } else if (line.target != 0) {
        // Nothing stood in the way, so the target takes the full damage.
        damage_thing(line.target, damage, ox, oy, oz, s.index, kind.damage_kind);
    } else if (is_fixed_gun(s) && !bolt) {
        ey = line.my >> 8;
    } else if (bolt) {
        end_at_water(line, ex, ez);
    }
    // The beam's velocity fields hold its end point in map units, not a speed.
    b.vx = ex, b.vy = ey, b.vz = ez;
    b.flags = kBeamFlags;
    b.frame_timer = b.frame_period = static_cast<int16_t>(charge);
    b.type = kind.thing_type;
    if (bolt) {
        // The subtype follows the charge up to 8: charge 6 gives 6, charge 12 gives 8.
        b.subtype = static_cast<uint8_t>(std::min<int32_t>(charge, kMostBoltSubtype));
        b.state = 0;
    }
    link_thing_to_mapwho(index);
}

}  // namespace

void fire_laser_beam(Thing* person, int32_t charge) {
    fire_beam(*person, charge, {WEAPON_LASER, DAMAGE_LASER, THING_TYPE_LASER_BEAM});
}

void fire_electric_bolt(Thing* person, int32_t charge) {
    fire_beam(*person, charge,
              {WEAPON_ELECTRIC_LASER, DAMAGE_ELECTRIC_BOLT, THING_TYPE_ELECTRIC_BOLT});
}
