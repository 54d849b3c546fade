// Shapes the screens share: the slanted slot frame of the inventory, parallelograms, the
// flickering noise box, and the blits of the film frames played into texture page 5.
#pragma once

#include <cstdint>

// Queued on the draw list, translucent in colour 243.
void draw_slot_frame(int32_t x, int32_t y);
// Rows i = 0 .. h - 1 from x - i to x - i + w - 1 at y + i, queued; nothing when w is 0.
void draw_parallelogram(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour);
// Rows 1 .. h - 2 of the box get w - 2 bytes of the noise line from a random start, straight
// into the back buffer (the draw list's kind 8).
void draw_noise_box(int32_t x, int32_t y, int32_t w, int32_t h);
// Draw-list callbacks: the 200 x 140 equipment film frame to (429, 157), the 320 x 198
// briefing film frame to (8, 73).
void blit_equipment_animation();
void blit_net_animation();
