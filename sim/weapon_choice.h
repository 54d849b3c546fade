// Which weapons a person carries, as the panel and the orders count them.
#pragma once

#include <cstdint>

struct Thing;

// The weapon number of the n-th weapon the Thing carries (the energy shield not counted), or
// 0 when there are fewer, the index names no Thing, or the person burns or is destroyed.
uint8_t get_nth_weapon(int32_t thing, int32_t n);
// Makes the carried weapon that suits the distance (map units) the current one.
void choose_best_weapon(Thing* person, int32_t distance);
