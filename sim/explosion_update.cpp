// An explosion's turn: its flash fades, its particles spawn, animate and drift, and its
// fragments fly, trail smoke or fire and land.
#include <utility>

#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/thing_pools.h"
#include "sim/anim_frames.h"
#include "sim/blast.h"
#include "sim/craters.h"
#include "sim/effect_detail.h"
#include "sim/effect_numbers.h"
#include "sim/effect_sprites.h"
#include "sim/explosions.h"
#include "sim/map_traces.h"
#include "sim/projectile_effects.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kFlashRising = 100;
constexpr uint16_t kFlashRisingEnd = 104;
constexpr int8_t kFragmentGravity = 3;
constexpr int8_t kFireballBurstSpeed = 20;
constexpr uint16_t kLandingSamples[3] = {60, 62, 63};
constexpr int32_t kBurningLandingRadius = 512;
constexpr int32_t kBurningLandingPower = 800;

void update_flash(SimpleThing& e) {
    if (e.state >= kFlashRising) {
        ++e.state;
        if (e.state > kFlashRisingEnd) e.state = 0;
    } else if (e.state > 0) {
        --e.state;
    }
}

void move_particle(Particle& p) {
    p.frame_fraction = static_cast<uint8_t>(p.frame_fraction + (p.motion & 15));
    while (p.frame_fraction > 7) {
        p.frame_fraction = static_cast<uint8_t>(p.frame_fraction - 8);
        p.frames_left = static_cast<int8_t>(p.frames_left - 1);
        if (p.frames_left > 0) p.frame = next_anim_frame(p.frame);
    }
    p.x += p.vx * 1024;
    p.y += p.vy * 128;
    p.z += p.vz * 1024;
    if (p.motion & kMotionGravity) p.vy = byte_velocity(p.vy - 3);
    for (auto [bit, shift] : {std::pair{kMotionDragHalf, 1}, std::pair{kMotionDragQuarter, 2},
                              std::pair{kMotionDragEighth, 3}}) {
        if (!(p.motion & bit)) continue;
        p.vx = byte_velocity(p.vx - (p.vx >> shift));
        p.vy = byte_velocity(p.vy - (p.vy >> shift));
        p.vz = byte_velocity(p.vz - (p.vz >> shift));
    }
}

// A sound chain holds a record of its pool at most once. A walk that meets a record beyond the
// pool, or goes on longer than the pool has records, has found a chain that comes back on itself
// (its records freed while it still held them and taken again): the chain is cut there, so that
// the turn ends whatever the pools hold.
bool chain_ends_here(uint16_t* link, int32_t visited, int32_t records) {
    if (*link < records && visited < records) return false;
    *link = 0;
    return true;
}

void update_particles(SimpleThing& e) {
    uint16_t* link = &e.value2;
    for (int32_t visited = 0; *link != 0; ++visited) {
        if (chain_ends_here(link, visited, kParticleRecords)) break;
        const uint16_t index = *link;
        Particle& p = particles[index];
        // The children stand between the link and the particle: they move from next turn.
        if ((p.spawn_timer & 63) == 0) link = spawn_particle_children(e, index, link);
        if (p.frames_left <= 0) {
            *link = p.next;
            free_particle(index);
            continue;
        }
        --p.spawn_timer;
        move_particle(p);
        link = &p.next;
    }
}

void land_fragment(const Fragment& f, bool below_ground, int32_t ground) {
    const int32_t x = f.x >> 8, z = f.z >> 8;
    const MapCell& cell = map_cell_at(f.x, f.z);
    if (below_ground && is_water_tile(cell.texture & kTextureIndexMask)) {
        spawn_splash(x, f.y >> 8, z);
        sim_hooks.create_sound_emitter(x, ground >> 8, z, kSplashSample, 127, 0);
        return;
    }
    create_explosion(f.x, f.y, f.z, kExplosionDust);
    if (f.kind == FRAGMENT_BURNING)
        apply_blast(x, 0, z, kBurningLandingRadius, kBurningLandingPower, 0);
    sim_hooks.create_sound_emitter(x, ground >> 8, z, kLandingSamples[game_turn % 3], 127, 0);
}

// Moves one fragment; false when it is gone (its record is then back in the free list).
// trail_turn: whether smoking and burning fragments leave a trail this turn.
bool fly_fragment(Fragment& f, uint16_t index, bool trail_turn) {
    f.x += f.vx * 256;
    f.y += f.vy * 32;
    f.z += f.vz * 256;
    f.vy = byte_velocity(f.vy - kFragmentGravity);
    f.spin_a = static_cast<uint8_t>(f.spin_a + f.rate_a);
    f.spin_b = static_cast<uint8_t>(f.spin_b + f.rate_b);
    if (f.kind == FRAGMENT_BURNING && trail_turn) create_explosion(f.x, f.y, f.z, kExplosionFire);
    if (f.kind == FRAGMENT_SMOKING && trail_turn) create_explosion(f.x, f.y, f.z, kExplosionSmoke);
    if (f.kind == FRAGMENT_FIREBALL) {
        create_explosion(f.x, f.y, f.z, kExplosionFire);
        f.y += f.vy * 32;
        f.vy = byte_velocity(f.vy - (f.vy >> 2));
    }
    if (!world_position_on_map(f.x, f.z)) {
        free_fragment(index);
        return false;
    }
    const int32_t ground = ground_height_at(f.x >> 8, f.z >> 8);
    const bool below_ground = f.y < ground;
    // Not below the ground here means not below it at the map unit either: only the structure
    // is left to ask about.
    if (below_ground ||
        (f.kind != FRAGMENT_FIREBALL && structure_at(f.x >> 8, f.y >> 8, f.z >> 8) != 0)) {
        land_fragment(f, below_ground, ground);
        free_fragment(index);
        return false;
    }
    if (f.kind == FRAGMENT_FIREBALL && f.vy <= kFireballBurstSpeed) {
        const Fragment burst = f;
        free_fragment(index);
        create_explosion(burst.x, burst.y, burst.z, kExplosionSmall);
        return false;
    }
    return true;
}

void update_fragments(SimpleThing& e) {
    // Nothing a fragment does changes the turn or the level of detail.
    const bool trail_turn = (game_turn & effect_detail().trail_mask) == 0;
    uint16_t* link = &e.value;
    for (int32_t visited = 0; *link != 0; ++visited) {
        if (chain_ends_here(link, visited, kFragmentRecords)) break;
        const uint16_t index = *link;
        Fragment& f = fragments[index];
        const uint16_t after = f.next;
        if (fly_fragment(f, index, trail_turn)) {
            link = &f.next;
        } else {
            *link = after;
        }
    }
}

}  // namespace

void update_explosion(SimpleThing* explosion) {
    update_flash(*explosion);
    update_particles(*explosion);
    update_fragments(*explosion);
}
