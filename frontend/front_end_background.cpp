/*
 * Keeps a 640 by 480 copy of the screen and a pool of texts that is handed out from the front.
 * Rectangles go from the back buffer into the copy, and a restore brings the whole copy back.
 * While a BackgroundAsTarget exists, the shared screen variables point at the copy, so drawing
 * lands in it directly.
 */
#include "frontend/front_end_background.h"

#include <algorithm>
#include <cstring>

#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "shell/colour_tables.h"

uint8_t front_end_background[kBackgroundBytes];

namespace {

char text_pool[kTextPoolBytes];
size_t text_pool_used = 0;

struct BackgroundSpan {
    int32_t x0, y0, x1, y1;  // clipped, x1 and y1 excluded
};

// Without a back buffer both limits are 0, so the callers' row loops do nothing. An x of -10 with
// width 30 gives x0 = 0 and x1 = 20.
BackgroundSpan clip_to_screen(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t rows = back_buffer ? std::min(buffer_height, kFrontEndHeight) : 0;
    const int32_t columns = back_buffer ? std::min(buffer_width, kFrontEndWidth) : 0;
    return {std::max(x, 0), std::max(y, 0), std::min(x + width, columns),
            std::min(y + height, rows)};
}

}  // namespace

char* reserve_text_pool(size_t length) {
    // The extra byte is for the zero: with 32760 bytes used, a length of 7 still fits and 8 gives
    // null.
    if (length + 1 > kTextPoolBytes - text_pool_used) return nullptr;
    char* copy = text_pool + text_pool_used;
    text_pool_used += length + 1;
    copy[length] = 0;
    return copy;
}

char* copy_to_text_pool(const char* text, size_t length) {
    length = strnlen(text, length);
    char* copy = reserve_text_pool(length);
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

char* copy_to_text_pool(const char* text) {
    return copy_to_text_pool(text, std::strlen(text));
}

const uint8_t* front_end_colour_tables() {
    return shade_table;
}

// The bytes stay, but pointers handed out earlier will see their text overwritten by later copies.
void reset_text_pool() {
    text_pool_used = 0;
}

void save_background_rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const BackgroundSpan span = clip_to_screen(x, y, width, height);
    for (int32_t row = span.y0; row < span.y1; ++row) {
        // The copy's rows are 640 bytes apart and the back buffer's buffer_width, so each side
        // needs its own offset.
        const size_t at = static_cast<size_t>(row) * kFrontEndWidth + span.x0;
        std::memcpy(front_end_background + at,
                    back_buffer + static_cast<size_t>(row) * buffer_width + span.x0,
                    static_cast<size_t>(span.x1 - span.x0));
    }
}

void restore_background() {
    const BackgroundSpan span = clip_to_screen(0, 0, kFrontEndWidth, kFrontEndHeight);
    for (int32_t row = span.y0; row < span.y1; ++row) {
        std::memcpy(back_buffer + static_cast<size_t>(row) * buffer_width,
                    front_end_background + static_cast<size_t>(row) * kFrontEndWidth,
                    static_cast<size_t>(span.x1));
    }
}

BackgroundAsTarget::BackgroundAsTarget()
    : back_buffer_(back_buffer),
      width_(buffer_width),
      height_(buffer_height),
      window_(draw_window) {
    back_buffer = front_end_background;
    buffer_width = kFrontEndWidth;
    buffer_height = kFrontEndHeight;
    set_draw_window(0, 0, kFrontEndWidth, kFrontEndHeight);
}

// Puts back the values taken at construction, so a back buffer set in between is lost.
BackgroundAsTarget::~BackgroundAsTarget() {
    back_buffer = back_buffer_;
    buffer_width = width_;
    buffer_height = height_;
    draw_window = window_;
}
