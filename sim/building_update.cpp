// The turn of every building, and the end of one that damage has destroyed.
#include "sim/building_behaviours.h"

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/blast.h"
#include "sim/building_collapse.h"
#include "sim/building_fields.h"
#include "sim/explosions.h"
#include "sim/sim_hooks.h"

namespace {

constexpr uint16_t kExplodeSample = 37;
constexpr uint16_t kBuildingExplosion = 15;
constexpr int32_t kBlastPower = 5000;
constexpr int32_t kRotorTurn = 32;
constexpr uint16_t kCollapseState = 9;
constexpr int32_t kEmptyCarrierTurns = 7;

// Thing positions carry 8 fraction bits, so the shift hands over whole map units.
void collapse(Thing* b) {
    collapse_building(b->x >> 8, b->y >> 8, b->z >> 8, b->index);
}

// A piece with another ahead of it in its chain does nothing here, so a lift made of several
// pieces acts once a turn, through its first piece.
void lift_step(Thing* b) {
    if (building_chain_previous(*b) != 0) return;
    if (!(b->flags & kLiftEmptyCarriers)) {
        pick_up_at_lift(b);
        return;
    }
    // The draw comes first, every turn, so the empty carriers do not depend on the turn test.
    const bool drawn = (game_random() & 3) == 0;
    // Adding the index staggers the lifts: number 10 passes on turns 6, 14 and 22, number 11 a
    // turn earlier. With the one in four draw, a carrier comes about once in 32 turns.
    if (drawn && ((game_turn + static_cast<uint32_t>(b->index)) & kEmptyCarrierTurns) == 0)
        spawn_lift_carrier(0, b);
}

}  // namespace

// A pending collapse takes the whole turn, so no behaviour of the subtype runs after it. Sliding
// doors and rotors go on when destroyed; turrets, lifts and gates stop.
void update_building(Thing* b) {
    const bool destroyed = b->flags & THING_FLAG_DESTROYED;
    if (b->flags & kCollapsePending) {
        if (destroyed) {
            b->flags &= ~kCollapsePending;
        } else {
            collapse(b);
        }
        return;
    }
    switch (b->subtype) {
        case BUILDING_GUN_TURRET:
            if (!destroyed) update_gun_turret(b);
            break;
        case BUILDING_SLIDING_DOOR:
            update_sliding_door(b);
            break;
        case BUILDING_ROTOR:
            // comcur serves a rotor as its index into the matrix store, so it is checked against
            // the store's size first.
            if (b->comcur < kRotationMatrixCapacity)
                turn_matrix(rotation_matrices[b->comcur], 0, 0, kRotorTurn);
            break;
        case BUILDING_LIFT:
            if (!destroyed) lift_step(b);
            break;
        case BUILDING_GATE:
            if (!destroyed) update_gate(b);
            break;
        default:
            if (b->state == kCollapseState) collapse(b);
            break;
    }
}

void explode_building(Thing* b) {
    if (b->flags & THING_FLAG_DESTROYED) return;
    // Set before any effect, so a second call for the same building returns at the test above.
    b->flags |= THING_FLAG_DESTROYED;
    sim_hooks.play_sound_at(b->index, kExplodeSample, 127, 64, 100, 0, kPlayRestart);
    b->state = ST_DEAD;
    const int32_t mx = b->x >> 8, mz = b->z >> 8;
    if (mx < 0 || mx > 0x7FFF || mz < 0 || mz > 0x7FFF) return;
    // Copied out because the blast below still needs them once the record has been freed.
    const int32_t x = b->x, y = b->y, z = b->z, radius = b->radius;
    create_explosion(x, y, z, kBuildingExplosion);
    unlink_thing_from_mapwho(b);
    free_thing(b->index);
    apply_blast(x >> 8, y >> 8, z >> 8, radius * 4, kBlastPower, 0);
}
