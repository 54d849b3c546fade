// The sprite frame composer: an animation frame is a chain of sprite elements, each placed at
// half its stored offset from the frame's origin. At zoom 256 the elements are drawn as they
// are; at any other zoom the whole frame is scaled as one box.
#pragma once

#include <cstdint>

// The smallest halved element offsets of the frame composed last.
extern int32_t frame_offset_x;
extern int32_t frame_offset_y;

// Draws a frame at (x, y) of the back buffer through shade row `shade` (kept within 10..48).
void draw_sprite_frame(uint32_t frame, int32_t x, int32_t y, int32_t shade);
// The same at zoom x scale / 256.
void draw_sprite_frame_scaled(uint32_t frame, int32_t x, int32_t y, int32_t shade, int32_t scale);
// The frame scaled by z / 256 as one box.
void draw_sprite_frame_zoomed(uint32_t frame, int32_t x, int32_t y, int32_t z, int32_t shade);
