// The game's start-up load list: the back buffer, the sprite banks, the font, the animation
// tables and the palette, loaded once before the screen mode is set and freed at shutdown.
#pragma once

#include "shell/load_list.h"

enum StartUpLoadEntry : int {
    LOAD_VESA = 0,
    LOAD_BACK_BUFFER,
    LOAD_PEOPLE_DATA,
    LOAD_PEOPLE_TABLE,
    LOAD_ANIM_SPRITE_DATA,
    LOAD_ANIM_SPRITE_TABLE,
    LOAD_ANIM_ELEMENTS,
    LOAD_ANIM_STARTS,
    LOAD_ANIM_FRAMES,
    LOAD_FONT_DATA,
    LOAD_FONT_TABLE,
    LOAD_POINTER_DATA,
    LOAD_POINTER_TABLE,
    LOAD_PALETTE,
    LOAD_LIST_ENTRIES,
};

// The list, ended by an entry with no start variable.
extern LoadListEntry load_list[LOAD_LIST_ENTRIES + 1];
