// Damage to things, and the razor wire that people walk into.
#pragma once

#include <cstdint>

struct Thing;

// The wire strikes the person who walked into it: 1 when the person is dead or destroyed by
// it, else 0.
int32_t razor_wire_strike(Thing* person, int16_t wire);

// Takes a wire segment's wall off the cells along it and removes the wire (the barrier that
// fire burns).
void remove_wire_segment(int16_t wire);

// Damage to a Thing (index > 0) or a scenery SimpleThing (index < 0) from an attacker (0 =
// none) hit from the direction (dx, dz); kind is the DamageKind. The damage the victim took.
int32_t damage_thing(int32_t thing, int32_t amount, int32_t dx, int32_t dy, int32_t dz,
                     int16_t attacker, int32_t kind);
// The building owning the struck wall (a collision-vector link) loses half the amount.
void damage_wall(uint16_t link, int32_t amount);
