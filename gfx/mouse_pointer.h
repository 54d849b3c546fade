// The mouse pointer drawn over the screen, and what the presenting copies ask of it.
#pragma once

#include <cstdint>

extern int32_t pointer_busy;       // set while the screen is being presented or the pointer changed
extern int32_t pointer_draw_held;  // set while something else writes straight to video memory

int32_t hide_pointer_in_buffer();     // draws the pointer into the back buffer before a copy
int32_t restore_pointer_in_buffer();  // takes it out again after the copy
// Takes the pointer off the screen before a mode change; init_mouse sets it up again.
int32_t suspend_mouse();
