// The 256 x 256 texture pages of the city, each on its own 64 KB boundary.
#pragma once

#include <cstdint>

inline constexpr int kTexturePageSize = 256 * 256;
inline constexpr int kMaxTexturePages = 32;

extern uint8_t* texture_pages[kMaxTexturePages];  // null after the last loaded page
extern uint8_t texture_page_max;                  // the last loaded page

// The first call loads data/tex00.dat, data/tex01.dat, ... up to the first missing one into
// one block; later calls load the first pages again. A failed allocation sets quit_game.
void load_texture_pages();
void free_texture_pages();
// Reads data\textwalk.dat into the walk-surface table; -1 when it is missing.
int32_t load_walk_surface_table();
