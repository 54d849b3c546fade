#include "mission_ui/screen_text.h"

#include "gfx/screen_state.h"
#include "gfx/small_font.h"

namespace {

constexpr int32_t kTextWidth = 640, kTextHeight = 480, kSmallTextHeight = 400;

// A text near the bottom whose lines (and one row for a line running past the right edge)
// would reach past the back buffer is not drawn.
bool fits(const char* text, int32_t y) {
    int32_t lines = 1;
    for (const char* p = text; *p; ++p) lines += *p == '\n';
    const int64_t rows = int64_t{y} + int64_t{lines} * kSmallFontLineHeight + 1;
    return rows * screen_width <= kBackBufferBytes;
}

}  // namespace

void draw_screen_text(int32_t x, int32_t y, const char* text, uint8_t colour) {
    const bool small = screen_mode == MODE_320_200_8;
    if (!back_buffer || !text || x < 0 || x >= kTextWidth || y < 0 ||
        y > (small ? kSmallTextHeight : kTextHeight))
        return;
    if (small) {
        x /= 2;
        y /= 2;
    }
    if (x >= screen_width || !fits(text, y)) return;
    draw_small_text(text, back_buffer + static_cast<int64_t>(y) * screen_width + x, screen_width,
                    colour);
}
