// Walls and wires: the building that owns a struck wall, and the razor and explode wire that
// people walk into.
#include <algorithm>
#include <cstdlib>

#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/blast.h"
#include "sim/building_collapse.h"
#include "sim/collision_vectors.h"
#include "sim/damage.h"
#include "sim/damage_credit.h"
#include "sim/explosions.h"
#include "sim/person_death.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace {

constexpr uint16_t kWireBlowsSample = 37;
constexpr int32_t kWireBlastRadius = 1024;
constexpr int32_t kWireBlastPower = 1000;
constexpr int32_t kWireReach = 6656;
constexpr uint8_t kWireProofKind = 7;
constexpr uint8_t kWireDeath = 11;
// Bounds the walk along a cell's list, so that it ends even if the links form a loop.
constexpr int32_t kMaxWireLinks = 4096;

// Tests only for a live Thing at the index, not its type, so callers must pass a wire's index.
bool is_wire(int32_t index) {
    return live_thing(index) != nullptr;
}

// The collision vector the wire owns, found in the list of the cell at its first end.
uint16_t wire_vector(const Thing& wire) {
    // Positions carry 8 fraction bits below map units; a shift by 16 gives the cell, a shift by 8
    // the map units used elsewhere here.
    uint16_t link = static_cast<uint16_t>(cell_col_vect_head(wire.x >> 16, wire.z >> 16));
    for (int32_t n = 0; n < kMaxWireLinks && link != 0; ++n) {
        const ColVectLink* entry = col_vect_link_at(link);
        if (entry == nullptr) return 0;
        // A wire's link holds the negated Thing index, which sets it apart from a building's wall,
        // whose owner damage_wall uses as a plain index.
        if (entry->owner == -wire.index) return entry->col_vect;
        link = entry->next & kColVectLinkIndexMask;
    }
    return 0;
}

// The height of the wire (map units) where the person stands, along its longer axis.
int32_t wire_height_at(const Thing& wire, const Thing& person) {
    const int32_t x1 = wire.x >> 8, y1 = wire.y >> 8, z1 = wire.z >> 8;
    // A wire keeps its far end in vx, vy and vz, already in map units, so only the near end is
    // shifted.
    const int32_t x2 = wire.vx, y2 = wire.vy, z2 = wire.vz;
    const bool along_x = std::abs(x2 - x1) >= std::abs(z2 - z1);
    const int32_t span = along_x ? x2 - x1 : z2 - z1;
    // The longer axis is zero only when both are, so this also prevents a division by zero.
    if (span == 0) return y1;
    const int32_t at = along_x ? (person.x >> 8) - x1 : (person.z >> 8) - z1;
    // Linear between the ends: heights 100 and 300 over a span of 400, with the person 100 along,
    // give 100 + 200 * 100 / 400 = 150.
    return y1 + static_cast<int32_t>(int64_t{y2 - y1} * at / span);
}

void credit_wire_kill(const Thing& victim, const Thing& wire) {
    if (network_game) {
        if (!(victim.flags & THING_FLAG_PLAYER_AGENT)) return;
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            const int32_t first = players[p].agents[0];
            // The owner is found by comparing the wire's home group with that of each player's
            // first agent.
            if (is_thing_index(first) && thing_at(first)->home_group == wire.home_group)
                sim_hooks.count_player_kill(p, comcur_player(victim.comcur));
        }
        return;
    }
    if (wire.home_group != player_group) return;
    const int32_t k = kill_class(victim.subtype);
    if (k >= 0) sim_hooks.count_class_kill(k);
}

}  // namespace

void damage_building(Thing* building, int16_t amount) {
    if (building->flags & THING_FLAG_DESTROYED) return;
    sim_hooks.play_sound_at(building->index, kHitSample, 127, 64, 100, 0, 1);
    const int16_t health = clamp16(building->health - amount / 2);
    // Exactly 0 leaves the building standing: with health 10, a hit of 20 does not bring it down
    // but 22 does. The new health is stored after the collapse call, so the collapse still sees
    // the old value.
    if (health < 0) collapse_building_thing(building);
    building->health = health;
}

void collapse_building_thing(Thing* building) {
    collapse_building(building->x >> 8, building->y >> 8, building->z >> 8, building->index);
}

void damage_wall(int32_t link, int16_t amount) {
    const ColVectLink* entry = col_vect_link_at(static_cast<uint32_t>(link));
    if (entry == nullptr || entry->col_vect == 0 || !is_thing_index(entry->owner)) return;
    damage_building(thing_at(entry->owner), amount);
}

void remove_wire_segment(int16_t wire) {
    if (!is_wire(wire)) return;
    Thing& w = *thing_at(wire);
    // The wall is taken out while the wire's fields can still be read; the Thing itself is freed
    // last.
    if (const uint16_t vector = wire_vector(w); vector != 0)
        remove_col_vect(w.x >> 8, w.z >> 8, w.vx + 50, w.vz, vector);
    unlink_thing_from_mapwho(&w);
    free_thing(wire);
}

int32_t razor_wire_strike(Thing* person, int16_t wire) {
    if (!is_wire(wire)) return 0;
    Thing& w = *thing_at(wire);
    Thing& p = *person;
    const bool truce = w.home_group < kGroupCount &&
                       (groups[w.home_group].truce_groups & (1u << (p.effective_group % 32)));
    // Wire does nothing to its own group or to one its group holds a truce with, and such contact
    // does not wear it down.
    if (w.home_group == p.effective_group || truce) return 0;
    // A wire is removed at most once a strike; after that only the copy of its fields is read.
    const Thing copy = w;
    bool removed = false;
    auto remove_once = [&] {
        if (!removed) remove_wire_segment(wire);
        removed = true;
    };
    // Tests before it subtracts, so a wire at health 1 goes on the third strike: 1, 0, then -1. It
    // wears even when the height test below spares the person.
    if (w.health-- < 0) remove_once();
    // How far the wire is above the person's position; a person above the wire, or too far below
    // it, is not struck.
    const int32_t e = wire_height_at(copy, p) - (p.y >> 8);
    if (e < 0 || e > kWireReach) return 0;
    if (copy.subtype != 0) {
        create_explosion(p.x, p.y, p.z, kExplosionLarge);
        apply_blast(p.x >> 8, p.y >> 8, p.z >> 8, kWireBlastRadius, kWireBlastPower, copy.leader);
        // On turns divisible by eight the explosion does not itself remove the wire.
        if ((game_turn & 7) != 0) remove_once();
        sim_hooks.create_sound_emitter(p.x >> 8, p.y >> 8, p.z >> 8, kWireBlowsSample, 127, 0);
        // The blast deals the harm, so the result is read from the person's flag afterwards.
        return (p.flags & THING_FLAG_DESTROYED) ? 1 : 0;
    }
    if (p.subtype == kWireProofKind) {
        remove_once();
        return 0;
    }
    if (const int16_t s = spawn_spark(p.x >> 8, (p.y >> 8) + 20, p.z >> 8); s != 0) {
        SimpleThing& spark = *simple_thing_at(s);
        // Halved as a signed number to keep its sign: 0xFFF8 is -8 and becomes -4, where unsigned
        // halving would give a large positive value.
        spark.value = static_cast<uint16_t>(static_cast<int16_t>(spark.value) / 2);
        spark.value2 = static_cast<uint16_t>(static_cast<int16_t>(spark.value2) / 2);
        spark.age = static_cast<uint16_t>(static_cast<int16_t>(spark.age) / 2);
        spark.frame_timer = 13;
    }
    // The random draw is made only on every eighth turn, because && stops before it on the others.
    if ((game_turn & 7) == 0 && (game_random() & 1)) play_pain_sound(p);
    const int32_t loss = (p.mods >> 12) == 1 ? weapon_def(WEAPON_RAZOR_WIRE).damage / 2
                                             : weapon_def(WEAPON_RAZOR_WIRE).damage;
    // Taken straight from health; the shield is not consulted.
    p.health = clamp16(p.health - loss);
    if (p.health > 0) return 0;
    kill_person(&p, kWireDeath);
    // Uses the copy, since the wire may already have been freed.
    credit_wire_kill(p, copy);
    return 1;
}
