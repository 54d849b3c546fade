// Electric arcs, as the electric mine reaches them.
#pragma once

#include <cstdint>

struct Thing;

// An arc from the point (map units) to the person, lasting `timer` turns; the person is held
// (THING_FLAG2_FROZEN) while it lasts. Alias create_electric_arc.
void arc_to_person(int32_t x, int32_t y, int32_t z, Thing* person, int32_t timer, int16_t owner);
