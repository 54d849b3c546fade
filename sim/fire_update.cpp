// A fire's turn: its light, the people, scenery and barriers of its cell, and its flames.
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/anim_frames.h"
#include "sim/blast.h"
#include "sim/cell_walk.h"
#include "sim/collision_vectors.h"
#include "sim/damage.h"
#include "sim/explosions.h"
#include "sim/fire_flames.h"
#include "sim/person_death.h"
#include "sim/scenery_destruction.h"
#include "sim/sim_hooks.h"

namespace {

constexpr uint8_t kBurnDeath = 18;
constexpr int32_t kBarrierBlastRadius = 1024;
constexpr int32_t kBarrierBlastPower = 1000;
constexpr uint8_t kActionWait = 127;

// Three bits of the mods word, so 0 to 7.
int32_t body_level(const Thing& person) {
    return (person.mods >> 6) & 7;
}

// Harm falls with the body level: 32 a turn at level 0, 16 at level 1 and none from level 2 up.
// Positive indices are Things, the others SimpleThings.
void burn_cell_contents(const SimpleThing& fire) {
    const int32_t cx = fire.x >> 16, cz = fire.z >> 16;
    for (int16_t index : things_on_cell(cx, cz)) {
        // A death or a destroyed piece of scenery earlier in the walk may have changed the cell,
        // so each index is checked again before it is used.
        if (!still_on_cell(index, cx, cz)) continue;
        if (index > 0) {
            Thing& t = *thing_at(index);
            if (t.type != THING_TYPE_PERSON || (t.flags & THING_FLAG_DESTROYED) || t.health < 0)
                continue;
            const int32_t harm = 32 - 16 * body_level(t);
            if (harm <= 0) continue;
            t.health = static_cast<int16_t>(t.health - harm);
            // Health of exactly 0 still lives: a level 0 person with 32 left drops to 0 this turn
            // and dies on the next. The test for negative health above keeps the dead from being
            // killed again.
            if (t.health < 0) kill_person(&t, kBurnDeath);
        } else {
            const SimpleThing& s = *simple_thing_at(index);
            if (s.type == THING_TYPE_SCENERY && !(s.flags & THING_FLAG_DESTROYED))
                destroy_scenery(index);
        }
    }
}

// Each barrier (a wall whose owner is a Thing, stored negated) of the cell burns with a chance
// of one in eight; an explosive one goes off.
void burn_barriers(const SimpleThing& fire) {
    if (col_vects_list == nullptr) return;
    MapCell& cell = map_cell_at(fire.x, fire.z);
    uint16_t link = static_cast<uint16_t>(cell.col_vect_head) & kColVectLinkIndexMask;
    // The count bounds the walk, so a chain that loops cannot hang the turn.
    for (int32_t seen = 0; link != 0 && seen < kMaxCellLinks; ++seen) {
        const ColVectLink& entry = col_vects_list[link];
        // Read before anything is removed, because the removal may unlink this entry.
        const uint16_t next = entry.next & kColVectLinkIndexMask;
        const int16_t barrier = static_cast<int16_t>(-entry.owner);
        // The draw comes last in the test, so walls that are not barriers use up no random
        // numbers.
        if (entry.owner < 0 && is_thing_index(barrier) && (game_random() & 7) == 0) {
            const Thing& wire = *thing_at(barrier);
            if (wire.subtype != 0) {
                // The explosion takes world units and the blast takes map units, hence two
                // conversions of one height: 80 flame heights are 2560 world units (x 32) or 10
                // map units (/ 8). Both calls come before the removal, while the barrier's record
                // still holds its leader.
                create_explosion(fire.x, fire.y << 5, fire.z, kExplosionLarge);
                apply_blast(fire.x >> 8, fire.y >> 3, fire.z >> 8, kBarrierBlastRadius,
                            kBarrierBlastPower, wire.leader);
            }
            remove_wire_segment(barrier);
            // The removal may have taken the next link off the list too.
            if (!cell_links_to(cell, next)) break;
        }
        link = next;
    }
}

struct FirePlace {
    int32_t x, y, z;  // map units and flame heights
};

void run_action(SimpleThing& fire, const FirePlace& at, Flame& f);

// The flame of `mode` a column step above the parent.
void rise(SimpleThing& fire, const FirePlace& at, const Flame& parent, uint8_t mode, uint8_t spread,
          int32_t step, uint8_t countdown) {
    // The new flame is placed round the fire's own x and z, not the parent's, so the random
    // offsets do not add up and the column stays upright. Only the height builds on the parent.
    const FlameKind kind = {mode,
                            30,
                            spread,
                            kLowFlameAnimation,
                            {CountRule::kPlus, 53, 15},
                            {CountRule::kFixed, countdown, 0}};
    make_flame(fire, kind, at.x, parent.y + step, at.z);
}

// Sparks get mode 5, whose action is just to wait, so they never breed.
void throw_sparks(SimpleThing& fire, const Flame& parent) {
    const int16_t px = parent.x, py = parent.y, pz = parent.z;
    for (int s = 0; s < 4; ++s) {
        // The first two sparks stay near with the low animation; the last two use the high one
        // and, shifted one bit less, reach up to twice as far.
        const bool far = s >= 2;
        const int32_t a = game_random() & 2047;
        const int32_t d = game_random() & 255;
        const int32_t shift = far ? 8 : 9;
        const int32_t x = px + (((sine_of(a) >> shift) * d) >> 8);
        const int32_t z = pz + (((cosine_of(a) >> shift) * d) >> 8);
        const FlameKind kind = far ? FlameKind{5,
                                               100,
                                               0,
                                               kHighFlameAnimation,
                                               {CountRule::kPlus, 53, 15},
                                               {CountRule::kPlus, 24, 15}}
                                   : FlameKind{5,
                                               100,
                                               0,
                                               kLowFlameAnimation,
                                               {CountRule::kPlus, 43, 15},
                                               {CountRule::kPlus, 18, 15}};
        make_flame(fire, kind, x, py, z);
    }
}

// Modes 10 to 19 form a chain: each flame makes one of the next mode 50 higher, three turns after
// its own making, until mode 20 stands 500 above the start. From mode 15 on, each step also throws
// four sparks. Modes 21 to 23 do the same for the cone and end at 24.
void run_action(SimpleThing& fire, const FirePlace& at, Flame& f) {
    const uint8_t mode = f.mode;
    if (mode == 1 || mode == 5 || mode == 20 || mode == 24) {
        // The longest life drawn for any flame is 68 turns, so a wait of 127 outlasts it and the
        // action is not repeated.
        f.countdown = kActionWait;
    } else if (mode >= 6 && mode <= 9) {
        // A scorch flame renews itself on the ground; the parent's countdown stays at 0.
        const int32_t ground = ground_height_at(at.x, at.z) / 32;
        // Left at 0, the parent's countdown wraps to 255 on the next turn, far beyond the life it
        // has left, so it renews itself only once.
        make_flame(fire, scorch_flame(mode), at.x, ground, at.z);
    } else if (mode >= 10 && mode <= 19) {
        rise(fire, at, f, static_cast<uint8_t>(mode + 1), 31, 50, 3);
        if (mode >= 15) throw_sparks(fire, f);
        f.countdown = kActionWait;
    } else if (mode >= 21 && mode <= 23) {
        // The cone narrows as it climbs: spreads of 63, 31 and 15 at 35, 90 and 145 above the
        // first flame.
        static constexpr uint8_t kSpread[] = {63, 31, 15};
        static constexpr int32_t kStep[] = {35, 55, 55};
        rise(fire, at, f, static_cast<uint8_t>(mode + 1), kSpread[mode - 21], kStep[mode - 21], 8);
        f.countdown = kActionWait;
    }
}

// Unlinks a flame whose life ran out: `link` is the word that names it.
void age_flames(SimpleThing& fire, const FirePlace& at) {
    // `link` points at the word that names the current flame, be it the fire's `value` or the
    // `next` of the flame before, so the head needs no case of its own.
    uint16_t* link = &fire.value;
    while (*link != 0) {
        const uint16_t index = *link;
        Flame& f = flames[index];
        // Life is counted before the action. A scorch flame that drew 43 for both life and
        // countdown dies on that turn without a successor, which is how a scorch burns out.
        if (--f.life == 0) {
            *link = f.next;
            // The link was taken over first, because the release reuses `next` for the free list.
            release_flame(index);
            continue;
        }
        // The shift rounds down, so a growth of -1 to -8 takes 1 off the size each turn and -9 to
        // -16 takes 2.
        f.size = static_cast<int8_t>(f.size + (f.growth >> 3));
        if (game_turn % 4 == 0) f.growth = static_cast<int8_t>(f.growth + f.growth_change);
        f.anim_timer = static_cast<int8_t>(f.anim_timer - f.anim_speed);
        // Speeds run from 50 to 113. From a reset to 100, a speed below 100 changes the frame
        // every second turn and a faster one every turn.
        if (f.anim_timer <= 0) {
            f.anim_timer = 100;
            f.frame = next_anim_frame(f.frame);
        }
        if (--f.countdown == 0) run_action(fire, at, f);
        // New flames went in at the head, before this one: find this one's link again.
        while (*link != index) link = &flames[*link].next;
        // Flames made during this walk lie ahead of this point, so they are first aged next turn.
        link = &f.next;
    }
}

}  // namespace

// The light, the barriers and the flames all draw from the same random sequence, so changing their
// order changes every later draw.
void update_fire(SimpleThing* fire) {
    const FirePlace at = {fire->x >> 8, fire->y, fire->z >> 8};
    sim_hooks.add_view_light(static_cast<int16_t>(at.x), static_cast<int16_t>(at.z),
                             static_cast<uint16_t>(game_random() & 15));
    burn_cell_contents(*fire);
    burn_barriers(*fire);
    age_flames(*fire, at);
}

// The head moves on before each release overwrites `next`. The count bounds the walk should the
// chain loop.
void release_fire_flames(SimpleThing* fire) {
    for (int32_t walked = 0; fire->value != 0 && walked < kFlameRecords; ++walked) {
        const uint16_t index = fire->value;
        fire->value = flames[index].next;
        release_flame(index);
    }
}
