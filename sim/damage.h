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
