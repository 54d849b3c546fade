#include "view/projection.h"

#include <algorithm>
#include <cstddef>

#include "view/camera.h"
#include "view/raster_arith.h"
#include "view/raster_target.h"

static_assert(offsetof(ProjectedPoint, shade) + sizeof(int32_t) == sizeof(PolyPoint));

namespace {

using raster::wrap32;

constexpr int32_t kScreenClamp = 2000;
// The fly-over's eye: points farther behind it than this are not drawn; the scale of its
// perspective, and the distance of the eye behind the screen.
constexpr int32_t kFlybyBehind = -500;
constexpr int64_t kFlybyPerspective = 1500, kFlybyEyeDistance = 500;

// Clip flags for a screen position, which is clamped to the screen's reach.
void clip_to_screen(ProjectedPoint* p, int64_t sx, int64_t sy) {
    if (sx < 0) {
        p->flags |= CLIP_LEFT;
        sx = std::max<int64_t>(sx, -kScreenClamp);
    } else if (sx >= poly_screen_width) {
        p->flags |= CLIP_RIGHT;
        sx = std::min<int64_t>(sx, kScreenClamp);
    }
    if (sy < 0) {
        p->flags |= CLIP_ABOVE;
        sy = std::max<int64_t>(sy, -kScreenClamp);
    } else if (sy >= poly_screen_height) {
        p->flags |= CLIP_BELOW;
        sy = std::min<int64_t>(sy, kScreenClamp);
    }
    p->sx = static_cast<int32_t>(sx);
    p->sy = static_cast<int32_t>(sy);
    p->flags |= CLIP_PROJECTED;
}

// v x (0x4000 - depth) >> 14: the perspective of view mode 5.
int32_t perspective(int32_t v, int32_t depth) {
    return wrap32((int64_t{v} * (0x4000 - int64_t{depth})) >> 14);
}

}  // namespace

ProjectedPoint* project_flyby_point(ProjectedPoint* p) {
    const int64_t dx = p->X, dz = p->Z;
    const int64_t h = int64_t{p->Y} - 8 * int64_t{camera_height};
    const int64_t rx = (dx * view_cos_yaw - dz * view_sin_yaw) >> 16;
    const int64_t t = (dz * view_cos_yaw + dx * view_sin_yaw) >> 16;
    const int64_t ry = (h * view_cos_pitch - t * view_sin_pitch) >> 16;
    const int64_t d = h * view_sin_pitch + t * view_cos_pitch;
    const int64_t depth = d >> 16;
    if (depth < kFlybyBehind) {
        p->flags |= CLIP_BEHIND;
        p->Z = static_cast<int32_t>(depth);
        return p;
    }
    const int64_t q = (d >> 18) + kFlybyEyeDistance;
    clip_to_screen(p, view_centre_x + ((((rx * zoom) >> 8) * kFlybyPerspective / q) >> 1),
                   view_centre_y - ((((ry * zoom) >> 8) * kFlybyPerspective / q) >> 1));
    p->Z = static_cast<int32_t>(depth / (view_cells_x / 20 + 1));
    return p;
}

ProjectedPoint* project_point(ProjectedPoint* p) {
    if (FlybyProjection::active()) return project_flyby_point(p);
    // Products are taken in 64 bits, each result cut to 32 after its shift: the same values
    // as 32-bit registers wherever those did not overflow.
    const int64_t y = int64_t{p->Y} - 8 * int64_t{camera_height};
    const int64_t x1 = int64_t{p->X} * view_cos_yaw - int64_t{p->Z} * view_sin_yaw;
    const int64_t z1 = wrap32((int64_t{p->X} * view_sin_yaw + int64_t{p->Z} * view_cos_yaw) >> 16);
    const int64_t y1 = wrap32((y * view_cos_pitch - z1 * view_sin_pitch) >> 16);
    p->Z = wrap32((y * view_sin_pitch + z1 * view_cos_pitch) >> 16);
    p->X = wrap32(int64_t{wrap32(x1 >> 16)} * zoom);
    p->Y = wrap32(y1 * zoom);
    const bool perspective_view = view_mode == kViewModePerspective;

    int32_t sx = p->X >> 11;
    if (perspective_view) sx = perspective(sx, p->Z);
    int32_t t = p->Y >> 11;
    if (perspective_view) t = perspective(t, p->Z);
    clip_to_screen(p, int64_t{sx} + view_centre_x, int64_t{view_centre_y} - t);
    return p;
}

int32_t projection_height(int32_t h, CameraHeightRule rule) {
    switch (rule) {
        case CameraHeightRule::kPlain:
            return h;
        case CameraHeightRule::kNineTimes:
            return h - camera_height;
        case CameraHeightRule::kOverlay:
            return h - (camera_height >> 3);
    }
    return h;
}

int32_t depth_bucket(int32_t depth, int32_t bias, int32_t first, int32_t last) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{depth} + bias, first, last));
}
