// The blitter for sprites drawn in bulk every frame. It draws exactly what draw_sprite
// draws, with whole runs copied at once where the sprite needs no cutting.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

void draw_sprite_fast(int32_t x, int32_t y, const Sprite* sprite);
