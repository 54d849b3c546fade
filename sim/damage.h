// Damage to things, and the razor wire that people walk into.
#pragma once

#include <algorithm>
#include <cstdint>

struct Thing;

// What dealt a hit: the victim's skin reduction and death animation depend on it.
enum DamageKind : uint8_t {
    DAMAGE_UZI = 1,
    DAMAGE_ELECTRIC_BOLT = 2,
    DAMAGE_SPARE_3 = 3,  // no weapon deals it: the skin and death of an energy hit
    DAMAGE_LASER = 4,    // also a gun turret's shot
    DAMAGE_SPARE_5 = 5,  // no weapon deals it: no skin reduction
    DAMAGE_FALL = 6,
    DAMAGE_MINIGUN = 7,
    DAMAGE_SPARE_8 = 8,  // no weapon deals it: a bullet's skin reduction, a fall's death
    DAMAGE_GROUND_COLLAPSE = 9,
    DAMAGE_ELECTRIC_SHOCK = 10,  // never provokes a reaction or a call for help
};

// Health, shields and the like are 16-bit: a change saturates rather than wraps.
inline int16_t clamp16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Results of damage_thing besides the damage taken.
inline constexpr int32_t kHitIgnored = 1;
inline constexpr int32_t kSceneryHit = 100;

// The one entry through which a hit hurts a Thing (index > 0) or a scenery SimpleThing
// (index < 0). (dx, dz) is where the hit came from (for the recoil); attacker is a Thing
// index or 0. Returns kHitIgnored (burning, already dead, ally), kSceneryHit for scenery, 0
// when a person survives or its shield holds or the victim cannot be hurt (no such thing
// among them), else the damage the victim took.
int32_t damage_thing(int32_t victim, int16_t amount, int32_t dx, int32_t dy, int32_t dz,
                     int32_t attacker, uint8_t kind);

// The building that owns the wall of collision-vector link `link` loses amount / 2 and
// collapses below 0. Alias damage_wall_owner.
void damage_wall(int32_t link, int16_t amount);
// The same for a given building; and its collapse at its own position.
void damage_building(Thing* building, int16_t amount);
void collapse_building_thing(Thing* building);

// A pain sound at the person: kinds 3, 5 and 13 cry out from a table of their own.
void play_pain_sound(const Thing& person);

// The wire strikes the person who walked into it: 1 when the person is dead or destroyed by
// it, else 0.
int32_t razor_wire_strike(Thing* person, int16_t wire);

// Takes a wire segment's wall off the cells along it and removes the wire (the barrier that
// fire burns). Alias destroy_barrier.
void remove_wire_segment(int16_t wire);
