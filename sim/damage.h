// Damage to things, and the razor wire that people walk into.
#pragma once

#include <cstdint>

// Takes a wire segment's wall off the cells along it and removes the wire (the barrier that
// fire burns).
void remove_wire_segment(int16_t wire);
