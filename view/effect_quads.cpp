/*
 * Hands out slots of this frame's pools of screen points, special quads and lines, and files quads
 * and lines in the draw list. A quad is taken first and queued second, because queuing refers to
 * the one taken last; a line does both in one call.
 */
#include "view/effect_quads.h"

#include "shell/level_arrays.h"
#include "view/draw_list.h"
#include "view/draw_records.h"

namespace {

// Set by take_effect_quad and read by queue_effect_quad; taking a second quad before queuing the
// first would lose the first.
uint16_t last_quad = 0;

}  // namespace

bool effect_points_left(int32_t n) {
    return screen_point_count + int64_t{n} <= static_cast<int64_t>(screen_point_capacity());
}

uint16_t add_effect_point(int32_t x, int32_t y, int32_t depth) {
    // Coordinates are cut to 16 bits.
    screen_point_pool[screen_point_count] = ScreenPoint{
        static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(depth), 0};
    return screen_point_count++;
}

ObjectFace4* take_effect_quad(std::array<uint16_t, 4> points, uint8_t mode, uint8_t colour,
                              uint8_t flags) {
    if (special_quad_count >= special_quad_capacity()) return nullptr;
    last_quad = special_quad_count++;
    ObjectFace4& q = special_object_faces4[last_quad];
    // Clears whatever the slot held before, as callers set just some of the fields.
    q = ObjectFace4{};
    for (int k = 0; k < 4; ++k) q.points[k] = points[k];
    q.key = mode;
    q.colour = colour;
    q.flags = flags;
    return &q;
}

void queue_effect_quad(int32_t bucket) {
    if (draw_list_has_room()) queue_draw_entry(DRAW_EFFECT_QUAD, last_quad, bucket);
}

bool add_effect_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour, uint8_t shade,
                     uint8_t flags, int32_t bucket) {
    if (sort_line_count >= sort_line_capacity()) return false;
    sort_lines[sort_line_count] = SortLine{static_cast<int16_t>(x1),
                                           static_cast<int16_t>(y1),
                                           static_cast<int16_t>(x2),
                                           static_cast<int16_t>(y2),
                                           colour,
                                           shade,
                                           flags};
    // With the draw list full the line still uses its slot and the result is true.
    if (draw_list_has_room()) queue_draw_entry(DRAW_LINE, sort_line_count, bucket);
    ++sort_line_count;
    return true;
}
