/*
 * Wrecks an area in one of two ways: a big blast collapses the buildings near it, or, on the sky
 * map, only notes its cell and starts a countdown to a devastation. The devastation turns ground
 * tiles and the faces of objects into debris pieces, then frees the things of the whole level and
 * marks every cell's ground as gone. The order matters, because flinging reads the things and
 * cells that the clearing wipes, and each piece's life is worked out from the devastation centre,
 * which has to be set first.
 */
#include "sim/area_destruction.h"

#include <algorithm>
#include <cstdlib>

#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/building_collapse.h"
#include "sim/cell_walk.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/debris_faces.h"
#include "sim/effect_numbers.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/object_corners.h"
#include "sim/sim_hooks.h"

int32_t devastation_countdown = 0;
int32_t devastation_x = 0;
int32_t devastation_z = 0;
int32_t devastation_centre_x = 0;
int32_t devastation_centre_z = 0;

namespace {

constexpr int32_t kDevastationCountdown = 50;
// The reach is eight cells wide and lopsided: a blast on cell 20 covers cells 16 to 23.
constexpr int32_t kCollapseReachBelow = 4, kCollapseReachAbove = 3;
constexpr int32_t kDevastationBlasts = 5;
constexpr int32_t kOuterReach = 16, kInnerReach = 8;
constexpr int16_t kFlungLife = 1002;
constexpr uint8_t kGroundTileMode = 6;

// How long a flung piece waits: longer the further its centre lies from the devastation.
int16_t flung_life(int32_t x, int32_t z) {
    // Distances are in whole cells: a piece 10 cells off along one axis gets 1002 + (100 >> 3) =
    // 1014.
    const int32_t dx = (x - devastation_centre_x) >> 8, dz = (z - devastation_centre_z) >> 8;
    return word(kFlungLife + ((dx * dx + dz * dz) >> 3));
}

void fling_things_on(int32_t cx, int32_t cz) {
    // Positive indices are Things, which have objects to fling; the negative ones are simple
    // things and are passed over.
    for (int16_t index : things_on_cell(cx, cz))
        if (index > 0 && still_on_cell(index, cx, cz)) fling_objects(*thing_at(index));
}

// Heights of a cell's four corners in heights of 32 world units; at the map's last row and
// column the missing corners are the cell's own.
int32_t corner_height(int32_t cx, int32_t cz) {
    return map_cell(std::min(cx, kMapCells - 1), std::min(cz, kMapCells - 1)).corner_height * 8;
}

void free_everything() {
    for_each_used_thing([](Thing* t, int32_t index) {
        if (is_linked_on_mapwho(static_cast<int16_t>(index))) unlink_thing_from_mapwho(t);
        free_thing(index);
        // Written after the free, so that the released record reads as dead and destroyed through
        // an index or pointer still held to it.
        t->state = ST_DEAD;
        t->flags |= THING_FLAG_DESTROYED;
        t->flags2 = 0;
        return true;
    });
    for (int32_t cz = 0; cz < kMapCells; ++cz) {
        for (int32_t cx = 0; cx < kMapCells; ++cx) {
            for (int16_t index : things_on_cell(cx, cz)) {
                if (index >= 0 || !still_on_cell(index, cx, cz)) continue;
                SimpleThing& s = *simple_thing_at(index);
                // Explosions are spared, so those under way outlive the clearing.
                if (s.type == THING_TYPE_EXPLOSION) continue;
                // A fire's flames go back to their pool with it.
                if (s.type == THING_TYPE_FLAME) release_fire_flames(&s);
                remove_simple_thing(index);
            }
        }
    }
}

}  // namespace

void collapse_buildings_around(int32_t x, int32_t y, int32_t z) {
    const int32_t cx = x >> 8, cz = z >> 8;
    // On this map no building collapses here; a further blast during the countdown starts it
    // afresh at the new cell.
    if (map_number == kSkyMap) {
        devastation_countdown = kDevastationCountdown;
        devastation_x = cx;
        devastation_z = cz;
        return;
    }
    // Row and column 0 are left out, and the far side is cut at the map's last cell: a blast on
    // cell 2 covers 1 to 5.
    for (int32_t ix = std::max(cx - kCollapseReachBelow, 1);
         ix <= std::min(cx + kCollapseReachAbove, kMapCells - 1); ++ix) {
        for (int32_t iz = std::max(cz - kCollapseReachBelow, 1);
             iz <= std::min(cz + kCollapseReachAbove, kMapCells - 1); ++iz) {
            for (int16_t index : things_on_cell(ix, iz)) {
                if (index <= 0 || !still_on_cell(index, ix, iz)) continue;
                const Thing& t = *thing_at(index);
                if (t.type != THING_TYPE_BUILDING || (t.flags & THING_FLAG_DESTROYED) ||
                    t.subtype == BUILDING_GUN_TURRET)
                    continue;
                collapse_building(x, y, z, index);
            }
        }
    }
}

void fling_objects(const Thing& thing) {
    debris_idle = 0;
    for_each_object_of(thing, [&](uint16_t object) {
        const WorldObject& o = objects[object];
        const ObjectPlace place = object_place(thing, o);
        for_each_placed_face(o, place, [&](const PlacedFace& f) {
            Corner centre = {0, 0, 0};
            for (int32_t k = 0; k < f.corner_count; ++k) {
                centre.x += f.corners[k].x;
                centre.y += f.corners[k].y;
                centre.z += f.corners[k].z;
            }
            centre = {centre.x / f.corner_count, centre.y / f.corner_count,
                      centre.z / f.corner_count};
            const uint16_t index = debris_of_face(f, DEBRIS_FLUNG_TRIANGLE, centre);
            // Without a debris piece only this face is lost; the walk goes on to the object's next
            // one.
            if (index == 0) return;
            DebrisPiece& d = debris[index];
            d.spin_a = byte_velocity((game_random() & 15) - 7);
            d.spin_b = byte_velocity((game_random() & 15) - 7);
            // Faces fly outwards from the object's place: one whose centre lies 160 units to the
            // positive side gets 160 >> 5 = 5, one on the other side a negative speed.
            d.vx = byte_velocity((centre.x - place.x) >> 5);
            // The shift comes after the subtraction and rounds down, so draws of 0 and 1 give 0
            // and draws of 2 to 7 give -1.
            d.vy = byte_velocity((1 - (game_random() & 7)) >> 3);
            d.vz = byte_velocity((centre.z - place.z) >> 5);
            d.life = flung_life(centre.x, centre.z);
        });
    });
}

void fling_ground_tile(int32_t cell_x, int32_t cell_z) {
    // Needed because devastate_area walks a square round its cell, which near an edge runs off the
    // map.
    if (cell_x < 0 || cell_x >= kMapCells || cell_z < 0 || cell_z >= kMapCells) return;
    const MapCell& cell = map_cell(cell_x, cell_z);
    if (cell.cell_flags & kCellGroundGone) return;
    const uint16_t index = allocate_debris();
    if (index == 0) return;
    // The order matches the loop below: bit 0 of k picks the far side in x, bit 1 the far side in
    // z.
    const int32_t heights[4] = {corner_height(cell_x, cell_z), corner_height(cell_x + 1, cell_z),
                                corner_height(cell_x, cell_z + 1),
                                corner_height(cell_x + 1, cell_z + 1)};
    // The piece is placed at the mean and its corners are kept relative to it: heights 80, 80, 120
    // and 120 give y 100 and offsets -20, -20, 20 and 20.
    const int32_t mean = (heights[0] + heights[1] + heights[2] + heights[3]) / 4;
    DebrisPiece& d = debris[index];
    d.kind = DEBRIS_FLUNG_QUAD;
    d.texture = cell.texture & kTextureIndexMask;
    d.mode = kGroundTileMode;
    d.colour = 0;
    for (int32_t k = 0; k < 4; ++k) {
        d.corners[k][0] = word((k & 1) ? 128 : -128);
        d.corners[k][1] = word(heights[k] - mean);
        d.corners[k][2] = word((k & 2) ? 128 : -128);
    }
    d.x = word(cell_x * 256 + 128);
    d.y = word(mean);
    d.z = word(cell_z * 256 + 128);
    d.spin_a = byte_velocity((game_random() & 15) - 7);
    d.spin_b = byte_velocity((game_random() & 15) - 7);
    d.vx = byte_velocity((game_random() & 7) - 3);
    d.vy = byte_velocity((game_random() & 7) - 3);
    d.vz = byte_velocity((game_random() & 7) - 3);
    d.life = flung_life(d.x, d.z);
}

void devastate_area(int32_t cell_x, int32_t cell_z) {
    debris_idle = 0;
    sim_hooks.clear_scanner_map();
    // Set before anything is flung, since flung_life measures from here. These are map units,
    // unlike devastation_x and devastation_z, which hold cells.
    devastation_centre_x = cell_x * 256;
    devastation_centre_z = cell_z * 256;
    for (int32_t k = 0; k < kDevastationBlasts; ++k) {
        // Each blast lands -7 to +8 cells from the centre. The z draw comes before the x draw, and
        // swapping them would move the blasts.
        const int32_t z = cell_z + (game_random() & 15) - 7;
        const int32_t x = cell_x + (game_random() & 15) - 7;
        // Explosions take positions with 8 more bits than map units: cell 10 becomes 655360, which
        // is 2560 map units.
        create_explosion(x * 65536, 0, z * 65536, kExplosionDevastation);
    }
    // The outer ring loses only its things; the inner 17 by 17 cells, skipped here so that nothing
    // is flung twice, lose their ground as well.
    for (int32_t dx = -kOuterReach; dx <= kOuterReach; ++dx)
        for (int32_t dz = -kOuterReach; dz <= kOuterReach; ++dz)
            if (std::abs(dx) > kInnerReach || std::abs(dz) > kInnerReach)
                fling_things_on(cell_x + dx, cell_z + dz);
    for (int32_t dx = -kInnerReach; dx <= kInnerReach; ++dx) {
        for (int32_t dz = -kInnerReach; dz <= kInnerReach; ++dz) {
            fling_ground_tile(cell_x + dx, cell_z + dz);
            fling_things_on(cell_x + dx, cell_z + dz);
        }
    }
    // Comes after the flinging, which still needs the Things' objects, and covers the whole map,
    // not just the square.
    free_everything();
    for (int32_t i = 0; i < kMapCells * kMapCells; ++i) {
        MapCell& cell = my_big_map[i];
        cell.col_vect_head = 0;
        // Marked only now, because fling_ground_tile passes over cells whose ground is already
        // gone.
        cell.cell_flags |= kCellGroundGone;
        cell.column = 0;
    }
}

void end_devastation() {
    devastation_countdown = 0;
    devastation_x = devastation_z = 0;
    devastation_centre_x = devastation_centre_z = 0;
}

// None has a reset function, so a world reset zeroes them all, the same state end_devastation
// leaves.
void register_area_destruction_world_state() {
    register_world_variable("devastation_countdown", &devastation_countdown,
                            sizeof devastation_countdown);
    register_world_variable("devastation_x", &devastation_x, sizeof devastation_x);
    register_world_variable("devastation_z", &devastation_z, sizeof devastation_z);
    register_world_variable("devastation_centre_x", &devastation_centre_x,
                            sizeof devastation_centre_x);
    register_world_variable("devastation_centre_z", &devastation_centre_z,
                            sizeof devastation_centre_z);
}
