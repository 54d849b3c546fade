#include "gfx/sprite_double.h"

#include <cstring>

#include "gfx/draw_target.h"
#include "gfx/sprite_clip.h"

namespace {

// Each pixel twice, one 16-bit store per pixel.
inline void double_pixels(uint8_t* destination, const uint8_t* pixels, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t pair = static_cast<uint16_t>(pixels[i] * 0x0101);
        std::memcpy(destination + 2 * i, &pair, 2);
    }
}

// A row cut by the window: only destination columns in [left, right) of the window are
// written, the block of data column k lying at x + 2k and x + 2k + 1.
const uint8_t* draw_cut_row(const uint8_t* code, uint8_t* row, int64_t x, int32_t width,
                            int64_t left, int64_t right) {
    int32_t column = 0;
    for (;;) {
        const int8_t c = static_cast<int8_t>(*code++);
        if (c == 0) return code;
        if (c > 0) {
            for (int32_t i = 0; i < c && column + i < width; ++i) {
                const int64_t at = x + 2 * static_cast<int64_t>(column + i);
                if (at >= left && at < right) row[at] = code[i];
                if (at + 1 >= left && at + 1 < right) row[at + 1] = code[i];
            }
            code += c;
            column += c;
        } else {
            column -= c;
        }
        if (column >= width || x + 2 * static_cast<int64_t>(column) >= right) {
            return skip_sprite_row(code);
        }
    }
}

}  // namespace

void draw_sprite_double(int32_t x, int32_t y, const Sprite* sprite) {
    if (!sprite || sprite_is_empty(*sprite) || !draw_window_usable()) return;
    const int32_t w = sprite->width, h = sprite->height;
    const int32_t window_width = draw_window.width, window_height = draw_window.height;

    int64_t out_rows = 2 * h;
    if (static_cast<int64_t>(y) + 2 * h > window_height) out_rows = window_height - int64_t{y};
    if (out_rows <= 0) return;
    int32_t skip_rows = 0;
    int32_t copies_left = 2;  // destination rows still to show of the current data row
    if (y < 0) {
        out_rows += y;
        if (out_rows <= 0) return;
        const int64_t cut = -static_cast<int64_t>(y);
        skip_rows = static_cast<int32_t>(cut / 2);
        if (cut % 2) copies_left = 1;  // the first row shows the second copy only
        y = 0;
    }
    const int64_t right_edge = static_cast<int64_t>(x) + 2 * w;
    if (x >= window_width || right_edge <= 0) return;
    const bool whole = x >= 0 && right_edge <= window_width;
    const int64_t left = x > 0 ? x : 0;
    const int64_t right = right_edge < window_width ? right_edge : window_width;

    const uint8_t* code = sprite_pixels(*sprite);
    if (!code) return;
    for (int32_t i = 0; i < skip_rows; ++i) code = skip_sprite_row(code);
    uint8_t* row = window_pixel(0, y);
    for (int64_t drawn = 0; drawn < out_rows; ++drawn) {
        const uint8_t* next =
            whole ? draw_whole_sprite_row<2>(code, row + x, w, double_pixels)
                  : draw_cut_row(code, row, x, w, left, right);
        if (--copies_left == 0) {
            code = next;
            copies_left = 2;
        }
        if (drawn + 1 < out_rows) row += buffer_width;
    }
}
