/*
 * Describes in one table the memory and files that start-up needs, with the global pointers that
 * receive each block's start and, where wanted, its end. load_start_up_files loads the whole list
 * and shut_down_game frees it.
 */
#include "game/start_up_load_list.h"

#include "gfx/game_sprite_banks.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "shell/animation_tables.h"

namespace {

constexpr uint32_t kVesaInfoBytes = 256;
// 640 x 480 and one row more for the drawing that runs a row past the picture.
constexpr uint32_t kBackBufferAllocation = 640 * 480 + 640;
static_assert(kBackBufferAllocation == kBackBufferBytes);

}  // namespace

// The rows must stand in the order of StartUpLoadEntry, because other code picks them by that
// number: LOAD_PALETTE is 13, so the palette is the fourteenth row. Swapped rows would still
// compile.
LoadListEntry load_list[LOAD_LIST_ENTRIES + 1] = {
    {"*VESA", &vbe_info_buffer, nullptr, kVesaInfoBytes, LOAD_FROM_DOS_MEMORY},
    {"*W_SCREEN", &back_buffer, nullptr, kBackBufferAllocation, 0},
    {"data/pop1-1.dat", &people_sprite_data, nullptr, 0, 0},
    {"data/pop1-1.tab", &people_sprites, &people_sprites_end, 0, 0},
    {"data/mspr-0.dat", &anim_sprite_data, &anim_sprite_data_end, 0, 0},
    {"data/mspr-0.tab", &anim_sprites, &anim_sprites_end, 0, 0},
    {"data/mele-0.ani", &anim_elements, &anim_elements_end, 0, 0},
    {"data/nsta-0.ani", &anim_starts, &anim_starts_end, 0, 0},
    {"data/nfra-0.ani", &anim_frames, &anim_frames_end, 0, 0},
    {"data/font0-0.dat", &font_sprite_data, nullptr, 0, 0},
    {"data/font0-0.tab", &font_sprites, &font_sprites_end, 0, 0},
    {"data/pointers.dat", &pointer_sprite_data, nullptr, 0, 0},
    {"data/pointers.tab", &pointer_sprites, &pointer_sprites_end, 0, 0},
    {"qdata/pal.pal", &palette, nullptr, 0, 0},
    {"", nullptr, nullptr, 0, 0},
};
