// Sprites drawn at double size for the 640 x 480 view: every pixel becomes a 2 x 2 block.
// Clipped to the DrawWindow; draw_flags is not read (never mirrored, never translucent).
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

// Data pixel (c, r) fills columns x + 2c, x + 2c + 1 of rows y + 2r, y + 2r + 1.
void draw_sprite_double(int32_t x, int32_t y, const Sprite* sprite);
