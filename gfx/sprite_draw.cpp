/*
 * Draws run-length sprites through one path shared by three entry points, which differ just in the
 * function that turns a sprite byte into a colour. draw_with clips and picks the pixel mode once
 * per sprite, then draw_rows walks the codes with that mode and colour function compiled in.
 */
#include "gfx/sprite_draw.h"

#include "gfx/draw_target.h"
#include "gfx/sprite_clip.h"

namespace {

template <PixelMode mode, class Source>
void draw_rows(const uint8_t* code, const SpriteClip& clip, Source source) {
    auto put = [&](uint8_t* destination, uint8_t pixel) {
        write_pixel<mode>(destination, source(pixel));
    };
    // The start of a row is found by reading through the codes before it, so rows clipped away are
    // still walked.
    for (int32_t i = 0; i < clip.skip_rows; ++i) code = skip_sprite_row(code);
    uint8_t* row = clip.first;
    for (int32_t i = 0; i < clip.rows; ++i) {
        if (clip.column_step > 0) {
            code = draw_sprite_row<1>(code, row, clip.skip_columns, clip.columns, put);
        } else {
            code = draw_sprite_row<-1>(code, row, clip.skip_columns, clip.columns, put);
        }
        // No step follows the last row, so the pointer is not moved off the clipped rows.
        if (i + 1 < clip.rows) row += clip.row_step;
    }
}

template <class Source>
int32_t draw_with(int32_t x, int32_t y, const Sprite* sprite, Source source) {
    if (!sprite) return 1;
    SpriteClip clip;
    if (!clip_sprite(x, y, *sprite, draw_flags, &clip)) return 1;
    const uint8_t* code = sprite_pixels(*sprite);
    if (!code) return 1;
    switch (pixel_mode_for(draw_flags)) {
        case PixelMode::copy:
            draw_rows<PixelMode::copy>(code, clip, source);
            break;
        case PixelMode::ghost:
            draw_rows<PixelMode::ghost>(code, clip, source);
            break;
        case PixelMode::ghost_reversed:
            draw_rows<PixelMode::ghost_reversed>(code, clip, source);
            break;
    }
    return 1;
}

}  // namespace

int32_t draw_sprite(int32_t x, int32_t y, const Sprite* sprite) {
    return draw_with(x, y, sprite, [](uint8_t pixel) { return pixel; });
}

int32_t draw_sprite_remapped(int32_t x, int32_t y, const Sprite* sprite,
                             const uint8_t* colour_map) {
    if (!colour_map) return 1;
    return draw_with(x, y, sprite, [colour_map](uint8_t pixel) { return colour_map[pixel]; });
}

int32_t draw_sprite_one_colour(int32_t x, int32_t y, const Sprite* sprite, uint8_t colour) {
    // The sprite byte is ignored: only the sprite's shape counts here.
    return draw_with(x, y, sprite, [colour](uint8_t) { return colour; });
}
