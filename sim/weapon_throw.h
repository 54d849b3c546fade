// Throwing a grenade or a gas canister: the thrown object leaves the thrower's hand in an arc
// that comes down on the point aimed at, within the thrower's reach.
#pragma once

#include <cstdint>

struct Thing;

// The way a thrown object flies: where it starts (world units), its velocity (x and z in map
// units a turn, y in world units a turn) and the turns it stays in the air.
struct ThrowPath {
    int32_t x, y, z;
    int32_t vx, vy, vz;
    int32_t turns;
};

// What the thrown weapon becomes where it lands (the thrown object's subtype): the grenade's
// blast, crazy gas or knockout gas; 0 for a weapon that is not thrown.
uint8_t thrown_landing_kind(uint32_t weapon);

// The turns a throw of that length (map units) stays in the air: longer throws fly higher.
int32_t throw_flight_turns(int32_t length);

// The path from the hand (world units) that falls, under the thrown object's gravity, just
// below the ground at (x, z) in map units on its last turn aloft, so that it lands there.
ThrowPath plan_throw(int32_t hand_x, int32_t hand_y, int32_t hand_z, int32_t x, int32_t z);

// The person throws its current weapon (6, 10 or 11) at its held aim point, its target, or
// else straight ahead, pulled in to its reach and onto the map: the thrown Thing's index, or 0
// when nothing left the hand (not a thrown weapon, the hand off the map, no free record).
int16_t throw_weapon(Thing* thrower);
