// The clip rectangle (draw_window, gfx/screen_state.h) that every 2D primitive and sprite
// blitter honours.
#pragma once

#include <cstdint>

// Sets the window to the rectangle from (x, y) of the given size, cut to the back buffer; a
// negative width or height reaches left or up from the corner. The origin is the window's
// top-left pixel. Returns 1.
int32_t set_draw_window(int32_t x, int32_t y, int32_t width, int32_t height);
