// The sprite emitters: people with their ground shadows, object sprites and animated sprite
// frames, each a SortSprite queued by its view depth.
#pragma once

#include <cstdint>

struct Thing;

// Shade added to a person's light by its kind.
extern const uint8_t person_shade_offsets[16];

// dx and dz relative to the camera in map units, y in map units (a thing's y >> 8); the
// depth bias is the thing's radius. `thing` is the index of the Thing or SimpleThing drawn.
void draw_person(Thing* person, int32_t dx, int32_t y, int32_t dz, uint16_t frame, int32_t bias,
                 int32_t shade);
void draw_object_sprite(int32_t dx, int32_t y, int32_t dz, uint16_t frame, int32_t bias,
                        int32_t shade, int32_t thing);
void draw_sprite_frame_at(int32_t dx, int32_t y, int32_t dz, uint16_t frame, int32_t bias,
                          int32_t shade, uint16_t extra);

// A person's frame turned to the view: the same frame of its animation in its direction as
// the camera sees it.
uint16_t person_view_frame(const Thing& person);
