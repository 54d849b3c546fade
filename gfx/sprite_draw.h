// The reference sprite blitters: a run-length sprite drawn at (x, y) of the DrawWindow,
// clipped to it, mirrored by DRAW_FLIP_X, upside down by DRAW_FLIP_Y and translucent by
// the ghost bits of draw_flags. An empty sprite or window draws nothing; all return 1.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

int32_t draw_sprite(int32_t x, int32_t y, const Sprite* sprite);
// Every pixel p is drawn as colour_map[p] (a 256-byte table, usually a shade-table row).
int32_t draw_sprite_remapped(int32_t x, int32_t y, const Sprite* sprite, const uint8_t* colour_map);
// Every opaque pixel is drawn in one colour: glyphs, labels and the ticker.
int32_t draw_sprite_one_colour(int32_t x, int32_t y, const Sprite* sprite, uint8_t colour);
