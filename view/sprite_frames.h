// The sprite frame composer: an animation frame is a chain of sprite elements, each placed at
// half its stored offset from the frame's origin. At zoom 256 the elements are drawn as they
// are; at any other zoom the whole frame is scaled as one box.
#pragma once

#include <cstdint>

// The smallest halved element offsets met while composing: the composer lowers them, so a
// caller sets them high first; the zoomed forms set them to the frame's box.
extern int32_t frame_offset_x;
extern int32_t frame_offset_y;

// Draws a frame at (x, y) of the back buffer through shade row `shade` (kept within 10..48).
void draw_sprite_frame(uint32_t frame, int32_t x, int32_t y, int32_t shade);
// The same at zoom x scale / 256.
void draw_sprite_frame_scaled(uint32_t frame, int32_t x, int32_t y, int32_t shade, int32_t scale);
// The frame scaled by z / 256 as one box.
void draw_sprite_frame_zoomed(uint32_t frame, int32_t x, int32_t y, int32_t z, int32_t shade);

// A person's figure: only the elements whose layer choice is the person's byte for their layer
// (five layer bytes); layer 4 drawn unshaded, and a figure seen from behind (direction 2 to 6)
// with a layer-4 part a little brighter.
inline constexpr uint32_t kPersonLayers = 5;
void draw_person_frame(const uint8_t* layers, uint32_t frame, int32_t x, int32_t y, int32_t shade,
                       int32_t direction);
void draw_person_frame_zoomed(const uint8_t* layers, uint32_t frame, int32_t x, int32_t y,
                              int32_t shade);
