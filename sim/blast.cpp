/*
 * Spreads one blast over the square of map cells round its centre. In each cell it strikes the
 * walls first, then walks the chain of things standing there and hands each one within reach to
 * the handler for its kind. The Blast record carries the same settings through every step. A
 * negative radius makes a blast that harms nothing and only lights the fuses of mines.
 */
#include "sim/blast.h"

#include <algorithm>

#include "shell/map_grid.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/blast_handlers.h"
#include "sim/building_collapse.h"
#include "sim/collision_vectors.h"
#include "sim/distances.h"
#include "sim/explosions.h"
#include "sim/projectiles.h"
#include "sim/weapon_table.h"

namespace {

struct Blast {
    int32_t x, y, z;
    int32_t radius;
    int32_t power;
    int16_t owner;
    bool trigger_only;
};

bool in_window(int32_t dy, int32_t low, int32_t high) {
    return dy > low && dy < high;
}

// Only the cell's first link is looked at. Distance does not count here: a building takes the full
// power once for every reached cell whose first link it owns.
void blast_walls(MapCell& cell, const Blast& b) {
    if (cell.col_vect_head <= 0) return;  // most cells of a blast have no walls
    const ColVectLink* link = col_vect_link_at(static_cast<uint16_t>(cell.col_vect_head));
    if (link == nullptr) return;
    const int16_t owner = link->owner;
    if (is_thing_index(owner) && thing_at(owner)->type == THING_TYPE_BUILDING) {
        blast_building(b.power, thing_at(owner));
    } else if (owner != 0 && owner < kThingRecords) {
        remove_owner_link(cell, owner);
    }
}

// A sentry gun loses the whole power wherever it stands within the radius.
void blast_sentry_gun(Thing& gun, int32_t distance, const Blast& b) {
    if ((gun.flags & THING_FLAG_DESTROYED) || gun.state == ST_DEAD) return;
    // The fall-off only decides whether the gun is hit. With radius 512 and power 100, distance
    // 500 gives 1200 / 512 = 2 and the gun loses all 100; distance 510 gives 0 and it loses
    // nothing. The zero test guards the division.
    if (b.radius == 0 || b.power * (b.radius - distance) / b.radius <= 0) return;
    // Clamped because health has 16 bits: 10 less 40000 would wrap round to a positive 25546 and
    // the gun would live on.
    gun.health =
        static_cast<int16_t>(std::clamp<int32_t>(gun.health - b.power, INT16_MIN, INT16_MAX));
    if (gun.health > 0) return;
    blow_up_sentry_gun(gun);
}

void blast_thing(Thing& t, const Blast& b) {
    const int32_t dx = (t.x >> 8) - b.x, dz = (t.z >> 8) - b.z, dy = (t.y >> 8) - b.y;
    const int32_t d = quick_distance(dx, dz);
    // The thing's own radius counts, so a blast of 256 reaches a thing of radius 50 up to distance
    // 305.
    if (d >= b.radius + t.radius) return;
    const bool destroyed = (t.flags & THING_FLAG_DESTROYED) != 0;
    if (is_person(t)) {
        if (t.state != ST_PERSON_BURNING && !destroyed && in_window(dy, -85, 85))
            blast_person(dx, dz, d, b.power, &t, b.owner);
    } else if (t.type == THING_TYPE_VEHICLE ||
               (t.type == THING_TYPE_BUILDING && t.subtype == BUILDING_GUN_TURRET)) {
        if (t.state != ST_DEAD && in_window(dy, -205, 185))
            blast_vehicle(dx, dz, d, b.power, &t, b.owner);
    } else if (t.type == THING_TYPE_MINE && t.subtype == kSentryGunKind) {
        blast_sentry_gun(t, d, b);
    }
}

void blast_simple_thing(SimpleThing& s, const Blast& b) {
    const int32_t dx = (s.x >> 8) - b.x, dz = (s.z >> 8) - b.z, dy = (s.y >> 8) - b.y;
    const int32_t d = quick_distance(dx, dz);
    if (d >= b.radius + s.radius || !in_window(dy, -205, 185)) return;
    if (s.type == THING_TYPE_EFFECT_SPRITE && !b.trigger_only)
        push_effect_sprite(dx, dz, d, b.power, &s);
    if ((s.type == THING_TYPE_ITEM && s.subtype == WEAPON_EXPLOSIVE_MINE) ||
        s.subtype == WEAPON_ELECTRIC_MINE)
        light_mine_fuse(s);
}

void blast_cell(int32_t cx, int32_t cz, const Blast& b) {
    MapCell& cell = map_cell(cx, cz);
    if (!b.trigger_only) blast_walls(cell, b);
    int32_t i = cell.mapwho_head;
    for (int32_t n = 0; n < kMapwhoWalkLimit && i != 0; ++n) {
        if (is_thing_index(i)) {
            Thing& t = *thing_at(i);
            // The next index is read before the handler runs, which may take the thing off the
            // chain.
            i = t.mapwho_next;
            if (!b.trigger_only) blast_thing(t, b);
        } else if (is_simple_thing_index(i)) {
            SimpleThing& s = *simple_thing_at(i);
            i = s.mapwho_next;
            blast_simple_thing(s, b);
        } else {
            // An index of neither kind ends the walk, as there is no record to follow.
            break;
        }
    }
}

}  // namespace

void apply_blast(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t power, int16_t owner) {
    const Blast b{x, y, z, radius < 0 ? -radius : radius, power, owner, radius < 0};
    // At least one cell each way, so a small blast near a cell's edge still meets its neighbours:
    // radius 100 reaches 1 cell, 512 reaches 2.
    const int32_t reach = std::max(1, b.radius >> 8);
    const int32_t cx = x >> 8, cz = z >> 8;
    for (int32_t gx = std::max(1, cx - reach); gx <= std::min(kMapCells - 1, cx + reach); ++gx)
        for (int32_t gz = std::max(1, cz - reach); gz <= std::min(kMapCells - 1, cz + reach); ++gz)
            blast_cell(gx, gz, b);
}
