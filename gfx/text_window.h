// The text window that the text drawing lays out and clips to.
#pragma once

#include <cstdint>

int32_t set_text_window(int32_t x, int32_t y, int32_t width, int32_t height);
