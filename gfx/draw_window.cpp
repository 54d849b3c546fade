#include "gfx/draw_window.h"

#include <algorithm>
#include <utility>

#include "gfx/screen_state.h"

int32_t set_draw_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    int64_t x1 = x, x2 = int64_t{x} + width, y1 = y, y2 = int64_t{y} + height;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int64_t right = std::max(buffer_width, 0), bottom = std::max(buffer_height, 0);
    x1 = std::clamp<int64_t>(x1, 0, right);
    x2 = std::clamp<int64_t>(x2, 0, right);
    y1 = std::clamp<int64_t>(y1, 0, bottom);
    y2 = std::clamp<int64_t>(y2, 0, bottom);
    draw_window.x = static_cast<int32_t>(x1);
    draw_window.y = static_cast<int32_t>(y1);
    draw_window.width = static_cast<int32_t>(x2 - x1);
    draw_window.height = static_cast<int32_t>(y2 - y1);
    // The origin is the clamped corner: primitives address from it and clip to the width and
    // height, so an origin left at an unclamped corner would put them outside the window,
    // or outside the buffer.
    draw_window.origin = back_buffer ? back_buffer + y1 * buffer_width + x1 : nullptr;
    return 1;
}
