// The main buffer and the level arrays laid out in it.
#pragma once

#include <cstdint>

inline constexpr uint32_t kLevelArrayCount = 39;
inline constexpr int32_t kDefaultMemoryPoolSize = 5900000;

extern int32_t memory_pool_size;

// The element count of a level array, by its place in the arena table; changed only before
// the arrays are laid out.
void set_level_array_count(uint32_t entry, uint32_t count);
uint32_t level_array_count(uint32_t entry);
