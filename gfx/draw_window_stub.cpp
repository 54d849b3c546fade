// Stand-in until the screen modes and presenting land with their own set_draw_window.
#include "gfx/draw_window.h"

#include <utility>

#include "gfx/screen_state.h"

namespace {

int64_t clamp_corner(int64_t value, int32_t limit) {
    if (value < 0) return 0;
    return value > limit ? limit : value;
}

}  // namespace

int32_t set_draw_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    int64_t x1 = x, x2 = static_cast<int64_t>(x) + width;
    int64_t y1 = y, y2 = static_cast<int64_t>(y) + height;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    x1 = clamp_corner(x1, buffer_width);
    x2 = clamp_corner(x2, buffer_width);
    y1 = clamp_corner(y1, buffer_height);
    y2 = clamp_corner(y2, buffer_height);
    draw_window.x = static_cast<int32_t>(x1);
    draw_window.y = static_cast<int32_t>(y1);
    draw_window.width = static_cast<int32_t>(x2 - x1);
    draw_window.height = static_cast<int32_t>(y2 - y1);
    // The origin is the clamped corner, so that nothing addressed from it can leave the
    // buffer.
    draw_window.origin = back_buffer ? back_buffer + y1 * buffer_width + x1 : nullptr;
    return 1;
}
