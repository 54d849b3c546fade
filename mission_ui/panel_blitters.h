// The translucent line and the sprite blitters of the agent panel, the ticker and the mission
// banner. They draw straight into the back buffer, clipped to it.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

// A horizontal line when y1 = y2, else a vertical one at x1; each pixel is blended with the
// colour by brightness, lifted by `offset`.
void draw_translucent_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour,
                           int32_t offset);
// Drawn only when it lies whole on the screen; each pixel blended with the one beneath.
void draw_sprite_translucent(const Sprite* sprite, int32_t x, int32_t y, int32_t offset);
// Each pixel p drawn as map[p].
void draw_panel_sprite_remapped(const Sprite* sprite, int32_t x, int32_t y, const uint8_t* map);
// Each pixel a 2 x 2 block of the colour (the 640 x 480 screen); x relative to the draw
// window, whose columns bound it.
void draw_sprite_double_one_colour(const Sprite* sprite, int32_t x, int32_t y, uint8_t colour);
