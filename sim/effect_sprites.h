// Creators of the effect SimpleThings that scenery, weapons and blasts show. Each takes x, y
// and z in map units (y in world units for create_effect_sprite) and returns the negative
// index of the new SimpleThing, or 0 when x or z lies outside 0 to 0x7FFF or the pool is full.
#pragma once

#include <cstdint>

inline constexpr uint32_t kBigBlastFlags = 0x10080004;

// A scenery sprite (type 5) of the animation at (x << 8, y, z << 8); `timer` goes to its
// frame timer.
int16_t create_effect_sprite(int32_t x, int32_t y, int32_t z, uint16_t animation, int16_t timer);
// A big blast sprite (type 22) at (x, y, z) << 8 with its timer at 0.
int16_t spawn_blast_sprite(int32_t x, int32_t y, int32_t z);
// An animated effect sprite (type 21, effect kind 0) of the animation at (x, y, z) << 8.
int16_t spawn_effect_sprite(int32_t x, int32_t y, int32_t z, uint16_t animation, int16_t timer);
