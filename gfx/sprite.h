// The run-length sprite record shared by every sprite blitter, the fonts and the banks.
//
// A sprite's pixels are rows of signed codes: 1 to 127 opaque pixels follow, -1 to -128
// transparent pixels, 0 ends the row. A sprite is exactly `height` rows, back to back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/address_space.h"

// The 6-byte record of a bank's table file, used in place once the bank is relocated.
struct [[gnu::packed]] Sprite {
    uint32_t data;  // offset into the pixel file; after relocation a linear address
    uint8_t width;
    uint8_t height;
};
static_assert(sizeof(Sprite) == 6);
static_assert(offsetof(Sprite, data) == 0);
static_assert(offsetof(Sprite, width) == 4);
static_assert(offsetof(Sprite, height) == 5);

inline bool sprite_is_empty(const Sprite& sprite) {
    return sprite.width == 0 || sprite.height == 0;
}

// The first row code of a relocated sprite, or null when its address is not in the space.
inline const uint8_t* sprite_pixels(const Sprite& sprite) {
    return linear_to_ptr(sprite.data);
}

// Passes one row: a copy run skips its code and pixels, a skip run its code, 0 ends it.
inline const uint8_t* skip_sprite_row(const uint8_t* code) {
    for (;;) {
        const int8_t c = static_cast<int8_t>(*code++);
        if (c == 0) return code;
        if (c > 0) code += c;
    }
}
