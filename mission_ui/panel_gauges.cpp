/*
 * Draws the bars, columns and ticks of the agent panel from a value and its maximum. Most
 * coordinates come in 320 x 200 units and are doubled on the large screen; the needle's are on the
 * 640 scale and are halved on the low one. Slanted shapes are built line by line, with a one-pixel
 * shift per line. The textured shield strip goes through the triangle rasteriser instead and
 * borrows its global texture and mode for the two calls.
 */
#include <algorithm>

#include "gfx/draw_primitives.h"
#include "gfx/screen_state.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/panel_blitters.h"
#include "mission_ui/panel_drawing.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "view/face_drawing.h"
#include "view/poly_mode.h"
#include "view/poly_point.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

constexpr uint32_t kShieldPage = 2;
constexpr int8_t kShimmer[32] = {-28, -24, -21, -17, -14, -10, -7,  -3,  0,   4,  7,
                                 11,  14,  18,  21,  24,  28,  24,  21,  18,  14, 11,
                                 7,   4,   0,   -3,  -7,  -10, -14, -17, -21, -24};

// The panel's gauges divide by their maximum: an empty maximum shows nothing.
int32_t part_of(int32_t span, int32_t value, int32_t maximum) {
    // Multiplying before dividing keeps the fraction: span 16 with 30 of 40 gives 12. The result
    // is not capped, so a value above the maximum reaches past the span.
    return maximum > 0 ? span * value / maximum : 0;
}

PolyPoint corner(int32_t x, int32_t y, int32_t u, int32_t v) {
    return PolyPoint{x, y, u << 16, v << 16, 32 << 16};
}

}  // namespace

void draw_slanted_bar(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t value,
                      int32_t maximum, uint8_t colour, bool textured) {
    if (value <= 0 || maximum <= 0) return;
    int32_t length = part_of(width, value, maximum);
    // This branch must come before the doubling below, because the strip scales its own
    // coordinates.
    if (textured) {
        draw_shield_strip(x, y, length, rows);
        return;
    }
    if (!low_screen()) {
        x *= 2;
        y *= 2;
        length *= 2;
        rows *= 2;
    }
    // Each row starts one pixel further left. Length and rows are both doubled on the large
    // screen, so the slant keeps its angle.
    for (int32_t r = 0; r < rows; ++r) draw_line(x - r, y + r, x - r + length, y + r, colour);
}

void draw_shield_strip(int32_t x, int32_t y, int32_t length, int32_t rows) {
    uint8_t* page = texture_page(kShieldPage);
    if (!page || length <= 0) return;
    const int32_t scale = low_screen() ? 1 : 2;
    // Adding 30 turns -28 .. 28 into 2 .. 58, so the shift never sees a negative number; u drifts
    // between 1 and 29, one table step every 8 turns.
    const int32_t u = (kShimmer[(game_turn >> 3) & 31] + 30) >> 1;
    // v steps every turn, half a cycle ahead in the table, and stays within 64 .. 71. At turn 0 it
    // reads 28, giving 58 >> 3 = 7 and v = 71.
    const int32_t v = ((kShimmer[(game_turn + 16) & 31] + 30) >> 3) + 64;
    const PolyPoint a = corner(x * scale, y * scale, u, v);
    // The texture width is 64 whatever the length, so a short strip squeezes the pattern rather
    // than cutting it.
    const PolyPoint b = corner((x + length) * scale, y * scale, u + 64, v);
    const PolyPoint c = corner((x - 3) * scale, (y + rows) * scale, u, v + 8);
    const PolyPoint d = corner((x + length - 3) * scale, (y + rows) * scale, u + 64, v + 8);
    uint8_t* saved_texture = poly_texture;
    const uint8_t saved_mode = poly_mode;
    poly_texture = page;
    poly_mode = POLY_TRANSLUCENT_TEXTURED;
    draw_poly_triangle(&a, &b, &c);
    // Shares the edge from b to c with the first triangle, which closes the four-sided strip.
    draw_poly_triangle(&b, &d, &c);
    // Both globals are shared with other drawing, so they go back to what they were.
    poly_texture = saved_texture;
    poly_mode = saved_mode;
}

void draw_energy_column(int32_t x, int32_t y, int32_t columns, int32_t height, int32_t value,
                        int32_t maximum, uint8_t colour) {
    if (value <= 0 || maximum <= 0) return;
    int32_t length = part_of(height, value, maximum);
    if (low_screen()) {
        // Each column stands one pixel lower than the one to its left, and fills upwards from its
        // foot.
        for (int32_t i = 0; i < columns; ++i)
            draw_translucent_line(x + i, y + i + height, x + i, y + i + height - length, colour,
                                  panel_brightness);
        return;
    }
    x *= 2;
    y *= 2;
    height *= 2;
    length *= 2;
    for (int32_t i = 0; i < 2 * columns - 1; ++i)
        draw_line(x + i, y + i + height, x + i, y + i + height - length, colour);
}

void draw_mood_bar(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t mood) {
    // The shift rounds down, so -100 gives -25 and -1 gives -1.
    const int32_t q = mood >> 2;
    // Moods further from zero take lower shade rows: -100 uses row 38 of blue and 100 row 38 of
    // red. Only the positive side is clamped; the negative side reaches row 0 at -252.
    const uint8_t colour = mood < 0 ? shade_table[(63 + q) * 256 + colour_blue]
                                    : shade_table[std::clamp(63 - q, 0, 63) * 256 + colour_red];
    int32_t cx = x + width / 2;
    if (low_screen()) {
        for (int32_t r = 0; r < rows; ++r)
            draw_translucent_line(cx - r, y + r, cx - r + (mood >> 2), y + r, colour,
                                  panel_brightness);
        return;
    }
    cx *= 2;
    y *= 2;
    // The length is mood / 2 here against mood / 4 on the low screen, to match the doubled
    // coordinates. A negative mood runs left from the centre.
    for (int32_t r = 0; r < 2 * rows; ++r)
        draw_line(cx - r, y + r, cx - r + (mood >> 1), y + r, colour);
}

void draw_mood_reserve_ticks(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t reserve,
                             int32_t maximum) {
    if (reserve <= 0 || maximum <= 0) return;
    // Half the scaled width goes to each side of the centre: width 64 at half reserve gives s =
    // 16, and a full reserve puts the ticks at the ends.
    const int32_t s = part_of(width, reserve, maximum) >> 1, cx = x + width / 2;
    if (low_screen()) {
        draw_line(cx - s, y, cx - s - 2, y + rows, colour_white);
        draw_line(cx + s, y, cx + s - 2, y + rows, colour_white);
        return;
    }
    draw_line(2 * (cx - s), 2 * y, 2 * (cx - s) - 4, 2 * (y + rows), colour_white);
    draw_line(2 * (cx + s), 2 * y, 2 * (cx + s) - 4, 2 * (y + rows), colour_white);
}

void draw_energy_needle(int32_t x, int32_t y, int32_t value, int32_t maximum) {
    if (maximum == 0) return;
    // Dividing before doubling keeps d even, so halving it for the low screen loses nothing: 50 of
    // 100 gives 3, then 6. A full value gives 14.
    const int32_t d = (value * 7 / maximum) * 2;
    const bool low = low_screen();
    for (int32_t i = 0; i < 4; ++i) {
        // Neighbouring lines can land on the same column once halved, so the low screen draws two
        // of the four.
        if (low && (i & 1)) continue;
        const int32_t x1 = x + i, x2 = x + i + d, y2 = y - d;
        if (low)
            draw_line(x1 >> 1, y >> 1, x2 >> 1, y2 >> 1, colour_white);
        else
            draw_line(x1, y, x2, y2, colour_white);
    }
}
