// The DrawWindow: the clip rectangle of every 2D primitive and sprite blitter.
#pragma once

#include <cstdint>

// Sets draw_window to the rectangle of the given corner and size (a negative width or
// height extends left or up), cut to the back buffer. Returns 1.
int32_t set_draw_window(int32_t x, int32_t y, int32_t width, int32_t height);
