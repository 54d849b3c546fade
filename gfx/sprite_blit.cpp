#include "gfx/sprite_blit.h"

#include <cstring>

#include "gfx/draw_target.h"
#include "gfx/sprite_clip.h"

namespace {

// A run of n pixels written forward from destination, or mirrored: pixel i at
// destination - i.
template <PixelMode mode, int step>
inline void write_run(uint8_t* destination, const uint8_t* pixels, int32_t n) {
    if constexpr (mode == PixelMode::copy && step > 0) {
        std::memcpy(destination, pixels, static_cast<size_t>(n));
    } else {
        for (int32_t i = 0; i < n; ++i) write_pixel<mode>(destination + step * i, pixels[i]);
    }
}

// A row with nothing cut: the runs are drawn whole. A row whose runs overrun the sprite's
// width is cut at it.
template <PixelMode mode, int step>
const uint8_t* draw_whole_row(const uint8_t* code, uint8_t* destination, int32_t width) {
    int32_t remaining = width;
    for (;;) {
        const int8_t c = static_cast<int8_t>(*code++);
        if (c == 0) return code;
        if (c > 0) {
            if (c >= remaining) {
                write_run<mode, step>(destination, code, remaining);
                return skip_sprite_row(code + c);
            }
            write_run<mode, step>(destination, code, c);
            code += c;
            destination += step * c;
            remaining -= c;
        } else {
            if (-c >= remaining) return skip_sprite_row(code);
            destination += step * -c;
            remaining += c;
        }
    }
}

template <PixelMode mode, int step>
void draw_rows(const uint8_t* code, const SpriteClip& clip, int32_t width) {
    for (int32_t i = 0; i < clip.skip_rows; ++i) code = skip_sprite_row(code);
    const bool whole = clip.skip_columns == 0 && clip.columns == width;
    auto put = [](uint8_t* destination, uint8_t pixel) { write_pixel<mode>(destination, pixel); };
    uint8_t* row = clip.first;
    for (int32_t i = 0; i < clip.rows; ++i) {
        if (whole) {
            code = draw_whole_row<mode, step>(code, row, width);
        } else {
            code = draw_sprite_row<step>(code, row, clip.skip_columns, clip.columns, put);
        }
        if (i + 1 < clip.rows) row += clip.row_step;
    }
}

template <PixelMode mode>
void draw_in_mode(const uint8_t* code, const SpriteClip& clip, int32_t width) {
    if (clip.column_step > 0) {
        draw_rows<mode, 1>(code, clip, width);
    } else {
        draw_rows<mode, -1>(code, clip, width);
    }
}

}  // namespace

void draw_sprite_fast(int32_t x, int32_t y, const Sprite* sprite) {
    if (!sprite) return;
    SpriteClip clip;
    if (!clip_sprite(x, y, *sprite, draw_flags, &clip)) return;
    const uint8_t* code = sprite_pixels(*sprite);
    if (!code) return;
    switch (pixel_mode_for(draw_flags)) {
        case PixelMode::copy:
            draw_in_mode<PixelMode::copy>(code, clip, sprite->width);
            break;
        case PixelMode::ghost:
            draw_in_mode<PixelMode::ghost>(code, clip, sprite->width);
            break;
        case PixelMode::ghost_reversed:
            draw_in_mode<PixelMode::ghost_reversed>(code, clip, sprite->width);
            break;
    }
}
