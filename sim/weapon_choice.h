// Which weapons a person carries, as the panel and the orders count them.
#pragma once

#include <cstdint>

// The weapon number of the n-th weapon the Thing carries (the energy shield not counted), or
// 0 when there are fewer, the index names no Thing, or the person burns or is destroyed.
uint8_t get_nth_weapon(int32_t thing, int32_t n);

// The distance a person chooses a weapon for when it rearms, or takes up a spare one.
inline constexpr int32_t kRearmDistance = 1280;
inline constexpr int32_t kSpareWeaponDistance = 1280;
