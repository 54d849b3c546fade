// The 256 x 256 texture pages of the city, each on its own 64 KB boundary.
#pragma once

#include <cstdint>

inline constexpr int kTexturePageSize = 256 * 256;
inline constexpr int kMaxTexturePages = 32;

extern uint8_t* texture_pages[kMaxTexturePages];  // null after the last loaded page
