// Thrown grenades and gas canisters: they fly, fall and go off where they land.
#include "shell/animation_numbers.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_pools.h"
#include "sim/craters.h"
#include "sim/effect_sprites.h"
#include "sim/map_traces.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/world_samples.h"

namespace pf = projectile_fields;

namespace {

constexpr uint16_t kLandingSample = 34;
constexpr int16_t kSplashTimer = 8;

// Unlinks first, since the mapwho would otherwise keep a link to a freed Thing. The caller must
// not touch t afterwards.
void remove_thrown(Thing& t) {
    unlink_thing_from_mapwho(&t);
    free_thing(t.index);
}

// Puts the blast or gas cloud at ground height under the object, whatever its own y, then removes
// it. When no blast sprite can be made, or the subtype is none of the three, the object goes
// without effect.
void land(Thing& t) {
    const int32_t x = t.x >> 8, z = t.z >> 8;
    const int32_t y = ground_height_at(x, z) >> 8;
    const int16_t owner = pf::owner_of(t);
    if (t.subtype == kLandsAsGrenade) {
        if (const int16_t b = spawn_blast_sprite(x, y, z); b != 0) {
            simple_thing_at(b)->source = owner;
            sim_hooks.play_sound_at(b, kLandingSample, 127, 64, 100, 0, 2);
            sim_hooks.play_sound_at(b, kBlastSample, 127, 64, 100, 0, 3);
        }
    } else if (t.subtype == kLandsAsCrazyGas || t.subtype == kLandsAsKnockoutGas) {
        if (const int16_t b = spawn_blast_sprite(x, y, z); b != 0) {
            SimpleThing& cloud = *simple_thing_at(b);
            cloud.type = THING_TYPE_GAS_CLOUD;
            cloud.subtype = t.subtype;
            cloud.source = owner;
            sim_hooks.play_sound_at(b, kLandingSample, 127, 64, 100, 0, 2);
            sim_hooks.play_sound_at(
                b, t.subtype == kLandsAsCrazyGas ? kCrazyGasLoop : kKnockoutGasLoop, 0, 64, 100,
                255, 3);
        }
    }
    remove_thrown(t);
}

}  // namespace

int16_t spawn_splash(int32_t x, int32_t y, int32_t z) {
    const int16_t splash = spawn_effect_sprite(x, y, z, kSplashAnimation, kSplashTimer);
    if (splash == 0) return 0;
    SimpleThing& s = *simple_thing_at(splash);
    s.subtype = EFFECT_SPLASH;
    // The radius comes out at 62 to 189. The number is drawn only once a sprite exists.
    s.radius = static_cast<int16_t>(62 + (game_random() & 127));
    return splash;
}

// A frame_timer of 0 asks for the landing. A blocked move sets it, so the object goes off on the
// turn after it was stopped.
void update_thrown_object(Thing* thrown) {
    Thing& t = *thrown;
    if (t.frame_timer == 0) {
        land(t);
        return;
    }
    // vx and vz are map units a turn and need the factor 256, while vy is already in world units.
    // Gravity is taken off after the move is worked out: from vy 1000 the steps are up 1000, up
    // 500, 0, down 500.
    const int32_t nx = t.x + t.vx * 256, ny = t.y + t.vy, nz = t.z + t.vz * 256;
    t.vy -= kThrownGravity;
    const int32_t blocked = point_blocked(nx >> 8, ny >> 8, nz >> 8);
    if (blocked == 0) {
        if (world_position_on_map(nx, nz)) move_thing(&t, nx, ny, nz);
        return;
    }
    // Water ends the flight here without calling land, so no blast or gas follows. The map test
    // must come before the cell lookup at the same point.
    if (blocked < 0 && world_position_on_map(nx, nz) &&
        is_water_tile(map_cell_at(nx, nz).texture & kTextureIndexMask)) {
        const int32_t x = nx >> 8, z = nz >> 8, ground = ground_height_at(x, z) >> 8;
        spawn_splash(x, ground, z);
        sim_hooks.create_sound_emitter(x, ground, z, kSplashSample, 127, 0);
        remove_thrown(t);
        return;
    }
    t.frame_timer = 0;
    if (world_position_on_map(nx, nz)) move_thing(&t, nx, ny, nz);
}
