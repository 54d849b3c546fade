// The SimpleThings that effects and destruction make and remove.
#pragma once

#include <cstdint>

struct SimpleThing;

// Takes a SimpleThing of the type at the world position, with every other field of the record
// cleared (its pool links and own index kept); not yet on a mapwho list. Its negative index,
// or 0 when the pool is full.
int16_t take_simple_thing(uint8_t type, int32_t x, int32_t y, int32_t z);
// Takes the SimpleThing off its cell's mapwho list and frees it.
void remove_simple_thing(int16_t index);
