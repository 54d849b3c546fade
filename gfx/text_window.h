// The text window that the text drawing lays out and clips to; the text drawing (gfx/text.h)
// declares it with the rest of its calls, and this header and its stand-in give way to it.
#pragma once

#include <cstdint>

void set_text_window(int32_t x, int32_t y, int32_t width, int32_t height);
