// Network games keep the battlefield supplied and tidy: weapons appear on free ground at
// random, and dead things and old items are removed when too many accumulate.
#pragma once

#include <cstdint>

// Draws a weapon by weight from the tier (1 to 8) and places it on free flat ground (mode 0)
// or upgrades an item already lying (mode 1); any other mode or tier does nothing more.
void spawn_random_weapon(uint8_t tier, int32_t mode);
// 1 when both weapons are 0 to 31 and a ranks above b, else 0.
int32_t weapon_outranks(int32_t a, int32_t b);
// The weapon a draw of r (0 to the tier's total weight - 1) gives in the tier, and that total.
uint8_t weighted_weapon(uint8_t tier, uint16_t r);
uint16_t tier_weight(uint8_t tier);

// Removes up to count destroyed Things; 1 when count were removed, else 0.
int32_t cull_dead_things(int32_t count);
// Removes up to count old items lying on the ground; 1 when count were removed, else 0.
int32_t cull_dropped_items(int32_t count);

// A dropped item's picture, and a mine's fuse (never running down by itself) and radius.
inline constexpr uint16_t kItemPicture = 1004;
inline constexpr uint16_t kMineTimer = 999;
inline constexpr int16_t kMineRadius = 50;
