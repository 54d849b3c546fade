// Sprites stretched or shrunk through span tables: a frame of source columns and rows is
// mapped once onto destination spans of the DrawWindow, then each sprite element of the
// frame is drawn through the tables. The small tables serve frames of up to 128 x 128
// pixels, the large ones up to 256 x 256.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

struct ScaleSpan {
    int32_t start;  // first destination column (row) in the DrawWindow
    int32_t count;  // destination columns (rows) showing this source column (row)
};

inline constexpr int32_t kScaleSpansSmall = 128;
inline constexpr int32_t kScaleSpansLarge = 256;

extern ScaleSpan column_spans[kScaleSpansSmall];
extern ScaleSpan row_spans[kScaleSpansSmall];
extern int32_t scale_enlarges;  // 1 when either dimension grows
extern ScaleSpan column_spans_large[kScaleSpansLarge];
extern ScaleSpan row_spans_large[kScaleSpansLarge];
extern int32_t scale_enlarges_large;

// The colour map of the remap modes (DRAW_GHOST_REVERSED for the small tables, DRAW_REMAP
// for the large ones); remapping wins over DRAW_GHOST.
extern const uint8_t* remap_row;
extern uint8_t shade_level;  // the fade_table row of draw_sprite_scaled_remapped

// A frame of source_width x source_height pixels shown as destination_width x
// destination_height with its top-left corner at (x, y) of the DrawWindow. Sizes outside
// 1 to the tables' capacity (source) or below 1 (destination) leave nothing prepared, so
// the draws that follow draw nothing.
void prepare_sprite_scale(int32_t x, int32_t y, int32_t source_width, int32_t source_height,
                          int32_t destination_width, int32_t destination_height);
void prepare_sprite_scale_large(int32_t x, int32_t y, int32_t source_width, int32_t source_height,
                                int32_t destination_width, int32_t destination_height);

// Draws a sprite element whose top-left pixel is source column `column`, row `row` of the
// prepared frame. An element reaching outside the frame, or a DrawWindow of another size
// than the one prepared for, draws nothing.
void draw_sprite_scaled(int32_t column, int32_t row, const Sprite* sprite);
void draw_sprite_scaled_large(int32_t column, int32_t row, const Sprite* sprite);

// A whole sprite drawn at width x height through the large tables and the fade_table row
// shade_level (with DRAW_REMAP). 1 without drawing when a size is below 1, else 0.
int32_t draw_sprite_scaled_remapped(int32_t x, int32_t y, const Sprite* sprite, int32_t width,
                                    int32_t height);
