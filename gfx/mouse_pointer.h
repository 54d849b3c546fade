// The mouse pointer drawn over the screen, and what the presenting copies ask of it.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

extern int32_t pointer_busy;       // set while the screen is being presented or the pointer changed
extern int32_t pointer_draw_held;  // set while something else writes straight to video memory

int32_t hide_pointer_in_buffer();     // draws the pointer into the back buffer before a copy
int32_t restore_pointer_in_buffer();  // takes it out again after the copy
// Takes the pointer off the screen before a mode change; init_mouse sets it up again.
int32_t suspend_mouse();

extern uint8_t left_pressed;  // latched by a press of the left button until consumed

// Sets the mouse up with the pointer sprite and mickey ratios; -1 when it is set up already
// or cannot be. close_mouse takes it down again.
int32_t init_mouse(const Sprite* sprite, int32_t x_ratio, int32_t y_ratio);
int32_t close_mouse();
// The pointer's picture; null shows none.
int32_t set_pointer_sprite(const Sprite* sprite);
