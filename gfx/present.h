// Showing the back buffer on the screen, and the vertical-retrace wait.
#pragma once

#include <cstdint>

// Shows the back buffer between the page-flip hooks.
int32_t present_frame();
// Copies buffer_width x buffer_height bytes of the back buffer to video memory, in 64 KB banks
// in a VESA mode, with the mouse pointer drawn into the buffer for the copy. Returns 1, or
// -1 when there is no back buffer or no mode set.
int32_t copy_back_buffer_to_screen();
// As copy_back_buffer_to_screen, filling the back buffer with `colour` in the same pass.
int32_t present_and_clear(uint8_t colour);
int32_t start_page_flip();
int32_t is_page_flip_done();
// Waits until the input status register shows the vertical retrace; returns 1.
int32_t wait_vertical_retrace();
