/*
 * Scales sprites by lookup: prepare turns a frame's size and place into one span of window columns
 * or rows per source column or row, and the drawing code follows those spans. The small and large
 * tables share this code through ScaleTables and keep their contents until the next prepare on
 * them. A prepare must come before the draws, with the window keeping its size in between. draw
 * picks one ScaleMode from draw_flags and passes it down as a template argument, so no mode test
 * is made per pixel.
 */
#include "gfx/sprite_scaled.h"

#include <cstddef>
#include <cstring>

#include "gfx/draw_target.h"

ScaleSpan column_spans[kScaleSpansSmall];
ScaleSpan row_spans[kScaleSpansSmall];
int32_t scale_enlarges = 0;
ScaleSpan column_spans_large[kScaleSpansLarge];
ScaleSpan row_spans_large[kScaleSpansLarge];
int32_t scale_enlarges_large = 0;
const uint8_t* remap_row = nullptr;
uint8_t shade_level = 0;

namespace {

struct ScaleTables {
    ScaleSpan* columns;
    ScaleSpan* rows;
    int32_t* enlarges;
    int32_t capacity;
    uint16_t remap_bit;
    // What the tables were prepared for; 0 source columns when nothing is prepared.
    int32_t source_width = 0, source_height = 0;
    // The spans are clamped to this window size, so draw refuses to use them in a window of
    // another size.
    int32_t window_width = 0, window_height = 0;
};

ScaleTables small_tables{.columns = column_spans,
                         .rows = row_spans,
                         .enlarges = &scale_enlarges,
                         .capacity = kScaleSpansSmall,
                         .remap_bit = DRAW_GHOST_REVERSED};
ScaleTables large_tables{.columns = column_spans_large,
                         .rows = row_spans_large,
                         .enlarges = &scale_enlarges_large,
                         .capacity = kScaleSpansLarge,
                         .remap_bit = DRAW_REMAP};

int64_t clamp_boundary(int64_t boundary, int32_t limit) {
    if (boundary < 0) return 0;
    return boundary > limit ? limit : boundary;
}

// Source pixel i covers the destination from boundary i to boundary i + 1, the position
// starting half a step in so that every source pixel is sampled at its centre.
void fill_spans(ScaleSpan* spans, int32_t position, int32_t source, int32_t destination,
                int32_t limit) {
    const int64_t step = static_cast<int64_t>(destination) * 65536 / source;
    int64_t at = static_cast<int64_t>(position) * 65536 + (step >> 1);
    int64_t boundary = clamp_boundary(at >> 16, limit);
    // With 4 source pixels shrunk to 2 at position 0, step is 32768, at starts at 16384 and the
    // boundaries are 0, 0, 1, 1, 2: pixels 1 and 3 get one column each, pixels 0 and 2 none. Each
    // span starts where the last one ended, which leaves no holes or overlaps.
    for (int32_t i = 0; i < source; ++i) {
        at += step;
        // Clamping both ends gives a span outside the window a count of 0, so the drawing loops
        // need no clipping of their own.
        const int64_t next = clamp_boundary(at >> 16, limit);
        spans[i] = {static_cast<int32_t>(boundary), static_cast<int32_t>(next - boundary)};
        boundary = next;
    }
}

void prepare(ScaleTables& tables, int32_t x, int32_t y, int32_t source_width, int32_t source_height,
             int32_t destination_width, int32_t destination_height) {
    // Cleared first so that a refused request leaves nothing prepared; the sizes are set again
    // only once both span tables are filled.
    tables.source_width = tables.source_height = 0;
    if (source_width < 1 || source_width > tables.capacity || source_height < 1 ||
        source_height > tables.capacity || destination_width < 1 || destination_height < 1 ||
        !draw_window_usable()) {
        return;
    }
    *tables.enlarges = destination_width > source_width || destination_height > source_height;
    fill_spans(tables.columns, x, source_width, destination_width, draw_window.width);
    fill_spans(tables.rows, y, source_height, destination_height, draw_window.height);
    tables.source_width = source_width;
    tables.source_height = source_height;
    tables.window_width = draw_window.width;
    tables.window_height = draw_window.height;
}

enum class ScaleMode { copy, remap, translucent };

template <ScaleMode mode>
inline void write_scaled(uint8_t* destination, uint8_t pixel) {
    if constexpr (mode == ScaleMode::remap) {
        *destination = remap_row[pixel];
    } else if constexpr (mode == ScaleMode::translucent) {
        // ghost_table is the translucency table itself.
        *destination = ghost_table[pixel * 256 + *destination];
    } else {
        *destination = pixel;
    }
}

struct ElementRow {
    const ScaleSpan* columns;
    int32_t first_entry;  // the column entry of data column 0
    int32_t entry_step;   // -1 under DRAW_FLIP_X
    int32_t width;        // data columns; runs overrunning it are cut
    int32_t extra_rows;   // destination rows below the row drawn that repeat each run
};

// Draws one row of codes on destination row `row` (window column 0). With extra_rows,
// each copy run's bytes are repeated on the rows below, leaving gaps between runs alone.
template <ScaleMode mode>
const uint8_t* draw_scaled_row(const uint8_t* code, uint8_t* row, const ElementRow& element) {
    int32_t column = 0;
    for (;;) {
        // A positive code is followed by that many pixels, a negative one skips that many columns,
        // and 0 ends the row. Bytes 2, 7, 9, 253, 0 give two pixels, then 3 clear columns.
        const int8_t c = static_cast<int8_t>(*code++);
        if (c == 0) return code;
        if (c > 0) {
            // low and high bound the columns this run writes. Neighbouring source columns have
            // adjoining spans, also when mirrored, so the run fills everything between the two.
            // They stay crossed when no column is visible, which turns the copying below off.
            int32_t low = INT32_MAX, high = -1;
            for (int32_t i = 0; i < c && column + i < element.width; ++i) {
                const ScaleSpan& span =
                    element.columns[element.first_entry + element.entry_step * (column + i)];
                for (int32_t k = 0; k < span.count; ++k)
                    write_scaled<mode>(row + span.start + k, code[i]);
                if (span.count > 0) {
                    if (span.start < low) low = span.start;
                    if (span.start + span.count - 1 > high) high = span.start + span.count - 1;
                }
            }
            for (int32_t r = 1; r <= element.extra_rows && high >= low; ++r) {
                std::memcpy(row + r * static_cast<ptrdiff_t>(buffer_width) + low, row + low,
                            static_cast<size_t>(high - low + 1));
            }
            code += c;
            column += c;
        } else {
            column -= c;
        }
        // The width can be reached before the 0 code is read, so the rest of the row is read
        // through to put code at the next row.
        if (column >= element.width) return skip_sprite_row(code);
    }
}

template <ScaleMode mode>
void draw_element(const ScaleTables& tables, const uint8_t* code, int32_t column, int32_t row,
                  const Sprite& sprite) {
    const bool flip_x = draw_flags & DRAW_FLIP_X, flip_y = draw_flags & DRAW_FLIP_Y;
    const int32_t w = sprite.width, h = sprite.height;
    // Mirroring happens within the element, which keeps its place in the frame: with column 10 and
    // width 4, data column 0 uses entry 13 and the steps go down to entry 10.
    ElementRow element{tables.columns, flip_x ? column + w - 1 : column, flip_x ? -1 : 1, w, 0};
    const int32_t first_row_entry = flip_y ? row + h - 1 : row;
    const int32_t row_entry_step = flip_y ? -1 : 1;
    for (int32_t k = 0; k < h; ++k) {
        const ScaleSpan& span = tables.rows[first_row_entry + row_entry_step * k];
        if (span.count == 0) {
            // A source row that shows nowhere still has codes to pass before the next row can be
            // read.
            code = skip_sprite_row(code);
            continue;
        }
        uint8_t* top = window_pixel(0, span.start);
        if constexpr (mode == ScaleMode::translucent) {
            // Every destination row blends with its own background.
            const uint8_t* next = code;
            for (int32_t r = 0; r < span.count; ++r) {
                next = draw_scaled_row<mode>(code, top + r * static_cast<ptrdiff_t>(buffer_width),
                                             element);
            }
            code = next;
        } else {
            // Copied and remapped pixels do not depend on the background, so the row is decoded
            // once and its runs are copied down.
            element.extra_rows = span.count - 1;
            code = draw_scaled_row<mode>(code, top, element);
        }
    }
}

void draw(const ScaleTables& tables, int32_t column, int32_t row, const Sprite* sprite) {
    if (!sprite || sprite_is_empty(*sprite) || tables.source_width == 0) return;
    if (!draw_window_usable() || draw_window.width != tables.window_width ||
        draw_window.height != tables.window_height) {
        return;
    }
    if (column < 0 || row < 0 || column + sprite->width > tables.source_width ||
        row + sprite->height > tables.source_height) {
        return;
    }
    const uint8_t* code = sprite_pixels(*sprite);
    if (!code) return;
    // A flag whose table is null is passed over, so the sprite falls back to the next mode and in
    // the end to a plain copy.
    if ((draw_flags & tables.remap_bit) && remap_row) {
        draw_element<ScaleMode::remap>(tables, code, column, row, *sprite);
    } else if ((draw_flags & DRAW_GHOST) && ghost_table) {
        draw_element<ScaleMode::translucent>(tables, code, column, row, *sprite);
    } else {
        draw_element<ScaleMode::copy>(tables, code, column, row, *sprite);
    }
}

}  // namespace

void prepare_sprite_scale(int32_t x, int32_t y, int32_t source_width, int32_t source_height,
                          int32_t destination_width, int32_t destination_height) {
    prepare(small_tables, x, y, source_width, source_height, destination_width, destination_height);
}

void prepare_sprite_scale_large(int32_t x, int32_t y, int32_t source_width, int32_t source_height,
                                int32_t destination_width, int32_t destination_height) {
    prepare(large_tables, x, y, source_width, source_height, destination_width, destination_height);
}

void draw_sprite_scaled(int32_t column, int32_t row, const Sprite* sprite) {
    draw(small_tables, column, row, sprite);
}

void draw_sprite_scaled_large(int32_t column, int32_t row, const Sprite* sprite) {
    draw(large_tables, column, row, sprite);
}

int32_t draw_sprite_scaled_remapped(int32_t x, int32_t y, const Sprite* sprite, int32_t width,
                                    int32_t height) {
    if (width <= 0 || height <= 0) return 1;
    // The mask keeps the row within 0 to 63: level 65 gives row 1, at byte 256. Without a
    // fade_table, the null remap_row makes draw fall back to another mode.
    remap_row = fade_table ? fade_table + (shade_level & 63) * 256 : nullptr;
    if (!sprite) return 0;
    // This replaces whatever frame the large tables held, so that frame has to be prepared again
    // before more of its elements are drawn.
    prepare_sprite_scale_large(x, y, sprite->width, sprite->height, width, height);
    draw_sprite_scaled_large(0, 0, sprite);
    return 0;
}
