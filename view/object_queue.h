// What the 3D object emitters share: projecting an object's points into this frame's screen
// points, the room rules of the pools, and the test that leaves out the faces that lie off one
// side of the screen or turn away from the viewer.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "shell/level_arrays.h"
#include "view/draw_list.h"
#include "view/object_projection.h"
#include "view/projection.h"

inline constexpr int32_t kScreenPointMargin = 5;
inline constexpr uint8_t kFaceDoubleSided = 0x01;

// Projects (x, h, z) relative to the camera (map units, plain view height) into the next screen
// point, whose index it returns; its clip flags go to `flags`. The caller has checked the room.
uint16_t take_screen_point(int32_t x, int32_t h, int32_t z, uint8_t& flags);
// An object point placed at (x, h, z) relative to the camera.
void project_object_point(uint16_t point, int32_t x, int32_t h, int32_t z);

// Room for the screen points of one more face (the margin) or one more object (at entry).
inline bool screen_points_left() {
    return screen_point_count + kScreenPointMargin <= static_cast<int64_t>(screen_point_capacity());
}
inline bool screen_point_pool_has_room() {
    return screen_point_count + 1 <= static_cast<int64_t>(screen_point_capacity());
}
inline int32_t object_face_bucket(int32_t depth, int32_t bias) {
    return depth_bucket(depth, kBucketDepthOffset + bias, 1, kFarthestBucket);
}

// True when every corner of the face was projected this frame and in front of the camera, they
// do not all lie off one side of the screen, and (unless both sides are drawn) the face turns
// towards the viewer; `deepest` is then the largest view depth of its corners.
template <class Face>
bool face_visible(const Face& face, int32_t& deepest) {
    constexpr int corners = sizeof(face.points) / sizeof(face.points[0]);
    uint8_t all = CLIP_SIDES;
    int32_t x[3], y[3];
    deepest = INT32_MIN;
    for (int k = 0; k < corners; ++k) {
        const ObjectPointView& v = object_point_view[face.points[k]];
        if ((v.clip_flags & CLIP_BEHIND) || !(v.clip_flags & CLIP_PROJECTED) ||
            v.screen_point >= screen_point_count)
            return false;
        all &= v.clip_flags;
        const ScreenPoint& s = screen_point_pool[v.screen_point];
        deepest = std::max<int32_t>(deepest, s.depth);
        if (k < 3) {
            x[k] = s.x;
            y[k] = s.y;
        }
    }
    if (all & CLIP_SIDES) return false;
    if (face.flags & kFaceDoubleSided) return true;
    return int64_t{x[2] - x[0]} * (y[1] - y[2]) - int64_t{y[2] - y[0]} * (x[1] - x[2]) > 0;
}
