// The mouse pointer drawn over the screen, and what the presenting copies ask of it.
#pragma once

#include <cstdint>

extern int32_t pointer_busy;  // set while the screen is being presented or the pointer changed

int32_t hide_pointer_in_buffer();     // draws the pointer into the back buffer before a copy
int32_t restore_pointer_in_buffer();  // takes it out again after the copy
