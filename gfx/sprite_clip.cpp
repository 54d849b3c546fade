/*
 * Works out which data rows and columns of a sprite are visible and where the first drawn pixel
 * lands. clip_span cuts each dimension separately in window order; clip_sprite then converts both
 * spans to data order, where a flipped axis starts at its far end and steps backwards. The
 * SpriteClip is to be used only after a true result, as a false one leaves it unfilled.
 */
#include "gfx/sprite_clip.h"

#include "gfx/draw_target.h"

namespace {

struct Span {
    int32_t cut_before;  // sprite pixels before the window
    int32_t end;         // one past the last visible sprite pixel
};

// Cuts the sprite's extent [position, position + size) to [0, window_size).
bool clip_span(int32_t position, int32_t size, int32_t window_size, Span* span) {
    // Widening before the negation keeps the most negative position from overflowing.
    const int64_t cut_before = position < 0 ? -static_cast<int64_t>(position) : 0;
    if (cut_before >= size) return false;
    const int64_t over = static_cast<int64_t>(position) + size - window_size;
    if (over >= size) return false;
    span->cut_before = static_cast<int32_t>(cut_before);
    // Size 10 at position 315 in a window of 320 gives over = 5, so end is 5.
    span->end = static_cast<int32_t>(over > 0 ? size - over : size);
    return true;
}

}  // namespace

bool clip_sprite(int32_t x, int32_t y, const Sprite& sprite, uint16_t flags, SpriteClip* clip) {
    const int32_t w = sprite.width, h = sprite.height;
    if (w == 0 || h == 0 || !draw_window_usable()) return false;
    Span across, down;
    if (!clip_span(x, w, draw_window.width, &across)) return false;
    if (!clip_span(y, h, draw_window.height, &down)) return false;

    int32_t first_column, first_row;
    clip->rows = down.end - down.cut_before;
    clip->columns = across.end - across.cut_before;
    if (flags & DRAW_FLIP_Y) {
        // The last data rows are the ones above the window.
        clip->skip_rows = h - down.end;
        first_row = y + down.end - 1;
        clip->row_step = -static_cast<ptrdiff_t>(buffer_width);
    } else {
        clip->skip_rows = down.cut_before;
        first_row = y + down.cut_before;
        clip->row_step = buffer_width;
    }
    if (flags & DRAW_FLIP_X) {
        // With w = 10 at x = 315 in a 320-wide window, five data pixels are skipped and drawing
        // runs left from column 319 to 315.
        clip->skip_columns = w - across.end;
        first_column = x + across.end - 1;
        clip->column_step = -1;
    } else {
        clip->skip_columns = across.cut_before;
        first_column = x + across.cut_before;
        clip->column_step = 1;
    }
    clip->first = window_pixel(first_column, first_row);
    return true;
}
