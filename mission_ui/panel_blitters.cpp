/*
 * Draws lines and sprites straight into the 8-bit back buffer, bypassing the draw window except in
 * the doubled blitter. Sprites are decoded once in walk_sprite, which hands each opaque pixel to
 * the caller's function; that function finds the byte through pixel_at and blends, remaps or fills
 * it. The translucent results depend on the brightness and shade tables, which must match the
 * current palette.
 */
#include "mission_ui/panel_blitters.h"

#include <algorithm>

#include "gfx/screen_state.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"

namespace {

// Averages the two brightnesses, adds the offset and uses the level to choose a 256-entry row of
// shades of `colour`. Brightnesses 100 and 61 with offset 8 give 50 + 30 + 8 = 88. The clamp keeps
// the index into brightness_clamp between 0 and 255.
uint8_t blend(uint8_t colour, uint8_t under, int32_t offset) {
    const int32_t level =
        std::clamp(colour_brightness[colour] / 2 + colour_brightness[under] / 2 + offset, 0, 255);
    return shade_table[brightness_clamp[level] * 256 + colour];
}

// Null means off the screen or no buffer, so callers must test it before writing. Rows are
// screen_width bytes apart.
uint8_t* pixel_at(int32_t x, int32_t y) {
    if (!back_buffer || x < 0 || y < 0 || x >= screen_width || y >= screen_height) return nullptr;
    return back_buffer + static_cast<int64_t>(y) * screen_width + x;
}

// Calls put(x, y, pixel) for each opaque pixel of the sprite at (x, y).
template <class Put>
void walk_sprite(const Sprite* sprite, int32_t x, int32_t y, Put put) {
    if (!sprite || sprite_is_empty(*sprite)) return;
    const uint8_t* code = sprite_pixels(*sprite);
    if (!code) return;
    for (int32_t row = 0; row < sprite->height; ++row) {
        int32_t column = 0;
        for (;;) {
            // Each row is a series of signed counts: 0 ends it, a negative count skips that many
            // columns, a positive one is followed by that many pixels. The bytes 2, 7, 9, -3, 1,
            // 5, 0 put 7 and 9 in columns 0 and 1 and 5 in column 5.
            const int8_t c = static_cast<int8_t>(*code++);
            if (c == 0) break;
            if (c < 0) {
                // c is negative, so this moves the column to the right.
                column -= c;
                continue;
            }
            for (int k = 0; k < c; ++k) put(x + column + k, y + row, code[k]);
            code += c;
            column += c;
        }
    }
}

}  // namespace

// The ends may come in either order and both are drawn. When y1 and y2 differ, x2 is ignored.
void draw_translucent_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour,
                           int32_t offset) {
    if (y1 == y2) {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            if (uint8_t* p = pixel_at(x, y1)) *p = blend(colour, *p, offset);
    } else {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            if (uint8_t* p = pixel_at(x1, y)) *p = blend(colour, *p, offset);
    }
}

void draw_sprite_translucent(const Sprite* sprite, int32_t x, int32_t y, int32_t offset) {
    if (!sprite) return;
    // A sprite that crosses an edge is left out entirely, not clipped.
    if (x < 0 || x + sprite->width > screen_width || y < 0 || y + sprite->height > screen_height)
        return;
    walk_sprite(sprite, x, y, [&](int32_t px, int32_t py, uint8_t s) {
        if (uint8_t* p = pixel_at(px, py)) {
            const int32_t level =
                std::clamp(colour_brightness[s] / 2 + colour_brightness[*p] / 2 + offset, 0, 255);
            *p = shade_table[brightness_clamp[level] * 256 + s];
        }
    });
}

// The map is indexed by the pixel's byte, so it needs 256 entries. Unlike the translucent blitter
// this one clips pixel by pixel.
void draw_panel_sprite_remapped(const Sprite* sprite, int32_t x, int32_t y, const uint8_t* map) {
    walk_sprite(sprite, x, y, [&](int32_t px, int32_t py, uint8_t s) {
        if (uint8_t* p = pixel_at(px, py)) *p = map[s];
    });
}

void draw_sprite_double_one_colour(const Sprite* sprite, int32_t x, int32_t y, uint8_t colour) {
    const int32_t left = draw_window.x, right = draw_window.x + draw_window.width;
    // Walked from (0, 0) so that px and py are offsets within the sprite, which can be doubled
    // before the position is added.
    walk_sprite(sprite, 0, 0, [&](int32_t px, int32_t py, uint8_t) {
        const int32_t sx = left + x + 2 * px, sy = draw_window.y + y + 2 * py;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const int32_t cx = sx + dx;
                // The window bounds the columns only; rows are limited by the back buffer alone,
                // through pixel_at.
                if (cx < left || cx >= right) continue;
                if (uint8_t* p = pixel_at(cx, sy + dy)) *p = colour;
            }
    });
}
