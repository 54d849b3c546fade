// The records the effect drawers fill: screen points, special quads (drawn by the effect
// polygon renderer) and screen lines, each taken from this frame's pool with its room checked.
#pragma once

#include <array>
#include <cstdint>

#include "shell/world_store_records.h"

// Whether n more screen points fit this frame.
bool effect_points_left(int32_t n);
// A screen point at (x, y); the caller has checked the room.
uint16_t add_effect_point(int32_t x, int32_t y, int32_t depth = 0);
// The next special quad with its four screen points (a, b, c, d), mode, colour and flags; null
// when the pool of special quads is full.
ObjectFace4* take_effect_quad(std::array<uint16_t, 4> points, uint8_t mode, uint8_t colour,
                              uint8_t flags);
// Queues the quad taken last into the bucket, when the draw list has room.
void queue_effect_quad(int32_t bucket);
// A screen line queued into the bucket (when the draw list has room); false when the pool of
// lines is full.
bool add_effect_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour, uint8_t shade,
                     uint8_t flags, int32_t bucket);
