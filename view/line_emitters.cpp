/*
 * Turns two camera-relative points into a screen line in the shared line pool and queues a draw
 * entry for it. The segment form only works out a far end and hands over to draw_3d_line.
 */
#include "view/line_emitters.h"

#include "shell/level_arrays.h"
#include "shell/matrices.h"
#include "view/draw_list.h"
#include "view/projection.h"

namespace {

constexpr uint8_t kUnchangedShade = 32;

ProjectedPoint project_line_end(int32_t x, int32_t y, int32_t z) {
    ProjectedPoint p{};
    p.X = x;
    p.Y = projection_height(8 * y, CameraHeightRule::kPlain);
    p.Z = z;
    project_point(&p);
    return p;
}

}  // namespace

SortLine* draw_3d_line(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                       uint8_t colour, int32_t nearer) {
    const ProjectedPoint a = project_line_end(x1, y1, z1);
    const ProjectedPoint b = project_line_end(x2, y2, z2);
    // A shared bit means both ends lie off the same side. Ends off different sides are kept, since
    // the line between may cross the screen.
    if (a.flags & b.flags & CLIP_SIDES) return nullptr;
    if (sort_line_count >= sort_line_capacity()) return nullptr;
    SortLine& line = sort_lines[sort_line_count];
    line = SortLine{static_cast<int16_t>(a.sx),
                    static_cast<int16_t>(a.sy),
                    static_cast<int16_t>(b.sx),
                    static_cast<int16_t>(b.sy),
                    colour,
                    kUnchangedShade,
                    0};
    // The entry holds the line's index, so it is queued before the count moves on.
    if (draw_list_has_room())
        queue_draw_entry(DRAW_LINE, sort_line_count,
                         depth_bucket(a.Z - nearer, kBucketDepthOffset, 1, kFarthestBucket));
    ++sort_line_count;
    return &line;
}

SortLine* draw_3d_line_segment(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                               int32_t z2, int32_t length, uint8_t colour, int32_t nearer) {
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1, dz = int64_t{z2} - z1;
    int64_t d = square_root_wide(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz));
    if (d == 0) d = 1;
    return draw_3d_line(x1, y1, z1, static_cast<int32_t>(x1 + dx * length / d),
                        static_cast<int32_t>(y1 + dy * length / d),
                        static_cast<int32_t>(z1 + dz * length / d), colour, nearer);
}
