// The 256 x 256 texture pages of the city (data/tex%02d.dat, one palette index a texel), each
// on its own 64 KB boundary so that a texel is the page base + (v << 8) + u. The slack in
// front of the first page becomes the secondary pool of the level arrays.
#pragma once

#include <cstdint>

inline constexpr int kTexturePageSize = 256 * 256;
inline constexpr int kMaxTexturePages = 32;
// Pages that later calls of load_texture_pages load again.
inline constexpr int kReloadedTexturePages = 5;
// The pages the game draws into as well as reading them. Page 4 holds the effects' texels
// (overlays, reflections, vehicle shadows, glows) and the city's film screen: the demo films
// play into it, the fly-over renders its live picture there instead, and the bonus game draws
// into it, so that the faces flagged as showing the film show them. Page 5 is the front end's
// scratch page: the equipment and briefing animations play at its start, the body panel's
// animations and stills from half way in.
inline constexpr uint8_t kEffectsPage = 4;
inline constexpr uint8_t kFilmPage = kEffectsPage;
inline constexpr uint8_t kBonusGamePage = kFilmPage;
inline constexpr uint8_t kAnimationPage = 5;
inline constexpr uint32_t kAnimationPanelOffset = 32768;
// One byte per 32 x 32 texel square of pages 0 to 9: page * 64 + (v >> 5) * 8 + (u >> 5).
inline constexpr uint32_t kWalkSurfaceKindsSize = 640;

extern uint8_t* texture_pages[kMaxTexturePages];  // null after the last loaded page
extern uint8_t texture_page_max;                  // index of the last loaded page
extern uint8_t* texture_block;                    // the block holding the pages
extern uint8_t walk_surface_kinds[kWalkSurfaceKindsSize];

// The first call counts the page files (up to the first missing one, at most 31) and loads
// them into one block from the memory manager; when that block cannot be had the game stops
// (quit_game). Later calls load pages 0 to 4 again. A page file that is not exactly one page
// long is refused with a message and its page keeps what it held.
void load_texture_pages();
// Whether a placed page holds its file whole: false after its file was refused.
bool texture_page_whole(int page);
// Loads one placed page again from its file: 1, or -1 when the file is missing or damaged
// (named with its reason; the page keeps what it held).
int32_t reload_texture_page(int page);
// Frees the block; the pages and the secondary pool are gone.
void free_texture_pages();
// Reads data\textwalk.dat into walk_surface_kinds: 1, or -1 when it is missing or not 640
// bytes long (named with its reason; the table is then left as it was).
int32_t load_walk_surface_table();

void register_texture_pages_world_state();
