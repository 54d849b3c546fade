// Reading the animation tables of the load list (frames, their element chains and the sprites
// the elements show) with every index checked against the loaded tables.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

struct AnimFrame {
    uint16_t first_element;
    uint8_t width, height;  // the frame's box, in half pixels of the low resolution
    uint16_t flags;
    uint16_t next;
};

struct AnimElement {
    uint16_t sprite;  // byte offset of its Sprite record in anim_sprites, 0 = none
    int16_t x, y;     // half pixels
    uint16_t flags;   // bits 0-2 drawing flags, 4-8 the layer, 9-15 the layer choice
    uint16_t next;    // 0 ends the chain
};

// False when the table has no such record.
bool read_anim_frame(uint32_t frame, AnimFrame& out);
bool read_anim_element(uint32_t element, AnimElement& out);
// The sprite an element shows, or null when its offset is 0 or outside the sprite table.
const Sprite* anim_element_sprite(const AnimElement& element);
// An element chain holds at most this many elements; a longer one runs in a circle.
uint32_t anim_element_limit();

// Calls visit(element) for each element of the frame's chain, in order, until visit returns
// false or the chain ends.
template <class Visit>
void for_each_frame_element(uint32_t frame, Visit visit) {
    AnimFrame f;
    if (!read_anim_frame(frame, f)) return;
    AnimElement e;
    uint32_t left = anim_element_limit();
    for (uint32_t i = f.first_element; i != 0 && left-- > 0 && read_anim_element(i, e); i = e.next)
        if (!visit(e)) return;
}
