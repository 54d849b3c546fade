/*
 * Projects camera-relative positions, appends each to screen_point_pool and notes its index and
 * clip flags under the object point, where face_visible looks them up. Each call uses up one pool
 * entry, even for a point projected before.
 */
#include "view/object_queue.h"

#include "shell/level_arrays.h"
#include "shell/world_objects.h"

uint16_t take_screen_point(int32_t x, int32_t h, int32_t z, uint8_t& flags) {
    ProjectedPoint p{};
    p.X = x;
    p.Y = projection_height(h, CameraHeightRule::kPlain);
    p.Z = z;
    project_point(&p);
    ScreenPoint& s = screen_point_pool[screen_point_count];
    s = ScreenPoint{static_cast<int16_t>(p.sx), static_cast<int16_t>(p.sy),
                    static_cast<int16_t>(p.Z), 0};
    flags = p.flags;
    return screen_point_count++;
}

void project_object_point(uint16_t point, int32_t x, int32_t h, int32_t z) {
    ObjectPointView& v = object_point_view[point];
    v.screen_point = take_screen_point(x, h, z, v.clip_flags);
}
