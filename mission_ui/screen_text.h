// Texts of the mission screen in the small font.
#pragma once

#include <cstdint>

// Draws text at (x, y) of a 640 x 480 screen (halved in 320 x 200) in the colour.
void draw_screen_text(int32_t x, int32_t y, const char* text, uint8_t colour);
