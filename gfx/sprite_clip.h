// The part of a sprite that falls inside the DrawWindow, decided once per call by the
// blitters that draw a sprite at its own size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/sprite.h"

struct SpriteClip {
    int32_t skip_rows;     // data rows passed before the first one drawn
    int32_t rows;          // data rows drawn, in data order
    uint8_t* first;        // back-buffer byte of the first drawn pixel of the first drawn row
    ptrdiff_t row_step;    // from one drawn row to the next (upward under DRAW_FLIP_Y)
    int32_t skip_columns;  // data pixels of every row passed before the first one drawn
    int32_t columns;       // data pixels drawn per row at most
    int32_t column_step;   // +1, or -1 under DRAW_FLIP_X
};

// Fills clip and returns true when some of the sprite at (x, y) of the DrawWindow is
// visible with the flip bits of flags; false when nothing is to be drawn.
bool clip_sprite(int32_t x, int32_t y, const Sprite& sprite, uint16_t flags, SpriteClip* clip);

// Draws one row of codes, passing skip data pixels and drawing at most columns after them
// (a row whose runs overrun the sprite's width is cut there); put(destination, pixel) writes.
// Returns the first code of the next row.
template <int step, class Put>
const uint8_t* draw_sprite_row(const uint8_t* code, uint8_t* first, int32_t skip, int32_t columns,
                               Put put) {
    const int32_t end = skip + columns;
    int32_t column = 0;
    for (;;) {
        const int8_t c = static_cast<int8_t>(*code++);
        if (c == 0) return code;
        if (c > 0) {
            const int32_t from = column > skip ? column : skip;
            const int32_t to = column + c < end ? column + c : end;
            for (int32_t i = from; i < to; ++i) put(first + step * (i - skip), code[i - column]);
            code += c;
            column += c;
        } else {
            column -= c;
        }
        if (column >= end) return skip_sprite_row(code);
    }
}

// Draws one row of codes whole, from its first destination byte: write_run(destination, pixels,
// n) writes a run of n data pixels, each taking step destination bytes (negative when
// mirrored). A row whose runs overrun the sprite's width is cut at it. Returns the first code
// of the next row.
template <int step, class WriteRun>
const uint8_t* draw_whole_sprite_row(const uint8_t* code, uint8_t* destination, int32_t width,
                                     WriteRun write_run) {
    int32_t remaining = width;
    for (;;) {
        const int8_t c = static_cast<int8_t>(*code++);
        if (c == 0) return code;
        if (c > 0) {
            if (c >= remaining) {
                write_run(destination, code, remaining);
                return skip_sprite_row(code + c);
            }
            write_run(destination, code, c);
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
